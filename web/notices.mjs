// Writes THIRD-PARTY-NOTICES.txt for the site: Pellandor's licence and its opening book's (the
// GPL version 2, with its text), then the name, version, licence and licence text of every npm
// package that esbuild put into the bundle (from its metafile) and of the packages whose data
// files the site serves, the origin of the images, and the parts of Emscripten in the engine.
// node notices.mjs METAFILE OUTFILE
import fs from 'node:fs'
import path from 'node:path'
import {fileURLToPath} from 'node:url'
import {emscriptenNotice} from './emscripten-notices.mjs'

const [metafile, outfile] = process.argv.slice(2)
const root = path.dirname(fileURLToPath(import.meta.url))
const meta = JSON.parse(fs.readFileSync(metafile, 'utf8'))
const packages = new Set()
for (const input of Object.keys(meta.inputs)) {
  const m = /node_modules\/((?:@[^/]+\/)?[^/]+)\//.exec(input)
  if (m) packages.add(m[1])
}

const parts = [
  'Play Pellandor: the licences of what this site is made of.',
  '',
  '== Pellandor (the engine, the page, its pieces, markers and icons) ==',
  'The chess pieces, board markers and icons were drawn for Pellandor and are under its licence.',
  '',
  fs.readFileSync(path.join(root, '..', 'LICENSE'), 'utf8').trim(),
]
// The engine's opening book is under the GPL version 2, and with it the engine (engine/).
const version = /^project\(Pellandor VERSION ([0-9.]+)/m.exec(
  fs.readFileSync(path.join(root, '..', 'CMakeLists.txt'), 'utf8'))[1]
parts.push('', '== Pellandor\'s opening book, and with it the engine in engine/ (GPL-2.0-only) ==', '',
  fs.readFileSync(path.join(root, '..', 'packaging', 'book-licence.txt'), 'utf8').replaceAll('@VERSION@', version).trim(),
  '', 'Whoever serves this site distributes the engine: offer its source from the same place (GPL-2,',
  `section 3), for example pellandor-${version}.tar.gz beside the site.`,
  '', '-- The GNU General Public License version 2 --', '',
  fs.readFileSync('/usr/share/common-licenses/GPL-2', 'utf8').trim())
// Data files of packages served as they are, beside the bundle: the package and what it gives.
const DATA = {
  'chess-tools': 'The opening names: its file eco/eco.pgn, served unchanged as openings/eco.pgn and read by the page\n' +
    '(the page holds none of its code). The file says it was made for pgn-extract by Ewart Shaw, Franz Hemmer\n' +
    'and others; chess-tools distributes it under the GNU General Public License, version 3, below.',
}

function licence(name, what) {
  const dir = path.join(root, 'node_modules', name)
  const info = JSON.parse(fs.readFileSync(path.join(dir, 'package.json'), 'utf8'))
  const file = fs.readdirSync(dir).find((f) => /^(licen[cs]e|copying)(\.(md|txt))?$/i.test(f))
  if (!file) throw new Error(`${name} has no licence file`)
  parts.push('', `== ${name} ${info.version} (${info.license}) ==`, '', ...(what ? [what, ''] : []),
    fs.readFileSync(path.join(dir, file), 'utf8').trim())
}

for (const name of [...packages].sort()) licence(name, null)
for (const [name, what] of Object.entries(DATA)) licence(name, what)
parts.push('', emscriptenNotice('engine/pellandor-web.js'))
fs.writeFileSync(outfile, parts.join('\n') + '\n')
