// Writes THIRD-PARTY-NOTICES.txt for the site: Pellandor's licence, then the name, version,
// licence and licence text of every npm package that esbuild put into the bundle (from its
// metafile) and of the packages whose data files the site serves, and the origin of the images.
// node notices.mjs METAFILE OUTFILE
import fs from 'node:fs'
import path from 'node:path'

const [metafile, outfile] = process.argv.slice(2)
const root = path.dirname(new URL(import.meta.url).pathname)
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
fs.writeFileSync(outfile, parts.join('\n') + '\n')
