// The notice of what Emscripten puts into the WebAssembly engine: its JavaScript runtime (in the
// loaders) and the C and C++ libraries linked into the module. The copyright and licence paragraphs come from the copyright file of Debian's
// emscripten package, the one that built the engine: for each part, the last paragraph whose
// Files patterns match it (as the format says), and the licence texts those paragraphs name.
import {execFileSync} from 'node:child_process'
import fs from 'node:fs'

const COPYRIGHT = '/usr/share/doc/emscripten/copyright'
const VERSION_FILE = '/usr/share/emscripten/emscripten-version.txt'

// One file of each part that goes into the engine, as the copyright file names the sources.
export const PARTS = [
  ['the JavaScript runtime', 'src/preamble.js'],
  ['its library functions', 'src/library.js'],
  ["Emscripten's system library", 'system/lib/libc/emscripten_memcpy.c'],
  ['musl, the C library', 'system/lib/libc/musl/src/stdio/vfprintf.c'],
  ['libc++, the C++ library', 'system/lib/libcxx/src/string.cpp'],
  ['libc++abi', 'system/lib/libcxxabi/src/cxa_default_handlers.cpp'],
  ['compiler-rt', 'system/lib/compiler-rt/lib/builtins/udivti3.c'],
  ['dlmalloc, the allocator', 'system/lib/dlmalloc.c'],
]

// Paragraphs of a machine-readable copyright file: {fields, text}, fields by lower-case name.
export function paragraphs(text) {
  return text.split(/\n[ \t]*\n/).filter((p) => p.trim()).map((p) => {
    const fields = {}
    let name = null
    for (const line of p.split('\n')) {
      const m = /^([A-Za-z][A-Za-z0-9-]*):(.*)$/.exec(line)
      if (m) {
        name = m[1].toLowerCase()
        fields[name] = m[2].trim()
      } else if (name && /^[ \t]/.test(line)) {
        fields[name] += '\n' + line.trim()
      }
    }
    return {fields, text: p.replace(/^\n+|\n+$/g, '')}
  })
}

// A Files pattern as a regular expression: * is any text, slashes included; ? one character.
function pattern(glob) {
  const body = glob.replace(/[.+^${}()|[\]\\]/g, '\\$&').replace(/\*/g, '.*').replace(/\?/g, '.')
  return new RegExp(`^${body}$`)
}

// The licence names of a License field's first line: "Expat or NCSA~Mozilla" -> both.
function licenceNames(field) {
  return field.split('\n')[0].split(/\s+(?:or|and)\s+|,\s*/).map((n) => n.trim()).filter(Boolean)
}

// {part, file, paragraph} for each part, and the stand-alone licence paragraphs they name.
export function select(text, parts = PARTS) {
  const all = paragraphs(text)
  const files = all.filter((p) => p.fields.files)
  const licences = new Map()
  for (const p of all) {
    if (!p.fields.files && p.fields.license && !p.fields.format) {
      licences.set(p.fields.license.split('\n')[0].trim(), p)
    }
  }
  const chosen = parts.map(([part, file]) => {
    let found = null
    for (const p of files) {
      if (p.fields.files.split(/\s+/).filter(Boolean).some((g) => pattern(g).test(file))) found = p
    }
    if (!found) throw new Error(`${COPYRIGHT} has no paragraph for ${file}`)
    return {part, file, paragraph: found}
  })
  // A licence's text: a stand-alone paragraph, or the body of the Files paragraph's own License
  // field. "Apache-2.0 with LLVM exception": the exception in the body, the licence stand-alone.
  const texts = []
  for (const {paragraph} of chosen) {
    const field = paragraph.fields.license || ''
    const names = licenceNames(field)
    for (const name of names) {
      const base = name.replace(/\s+with\s+.*$/, '')
      const p = licences.get(name) || (base !== name ? licences.get(base) : null)
      if (p) {
        if (!texts.includes(p)) texts.push(p)
      } else if (!(names.length === 1 && base === name && field.includes('\n'))) {
        throw new Error(`${COPYRIGHT} has no licence text for ${name}`)
      }
    }
  }
  return {chosen, texts}
}

function debianVersion() {
  try {
    return execFileSync('dpkg-query', ['-W', '-f=${Version}', 'emscripten'], {encoding: 'utf8'}).trim()
  } catch {
    return 'unknown'
  }
}

// The notice's text (a heading line, then the parts and their paragraphs); `loaders` names the
// JavaScript files that hold the runtime.
export function emscriptenNotice(loaders) {
  const version = fs.readFileSync(VERSION_FILE, 'utf8').trim().replace(/^"|"$/g, '')
  const {chosen, texts} = select(fs.readFileSync(COPYRIGHT, 'utf8'))
  const lines = [
    `== Emscripten ${version} (Debian's emscripten ${debianVersion()}): the engine's runtime and libraries ==`,
    '',
    'The engine is compiled to WebAssembly with Emscripten. Its JavaScript runtime is part of',
    `${loaders}, and these parts of Emscripten are built into the engine's WebAssembly code:`,
    ...chosen.map(({part, file}) => `  - ${part} (${file})`),
    '',
    "Their copyright and licences, from the copyright file of Debian's emscripten package:",
  ]
  const seen = new Set()
  for (const {paragraph} of chosen) {
    if (seen.has(paragraph)) continue
    seen.add(paragraph)
    lines.push('', paragraph.text)
  }
  for (const p of texts) lines.push('', p.text)
  // The licences that Debian keeps in /usr/share/common-licenses, in full.
  const common = new Set()
  for (const p of [...seen, ...texts]) {
    for (const m of p.text.matchAll(/\/usr\/share\/common-licenses\/([A-Za-z0-9.+-]*[A-Za-z0-9+])/g)) common.add(m[1])
  }
  for (const name of [...common].sort()) {
    lines.push('', `-- ${name} (/usr/share/common-licenses/${name} on Debian) --`, '',
      fs.readFileSync(`/usr/share/common-licenses/${name}`, 'utf8').trim())
  }
  return lines.join('\n')
}
