// Writes THIRD-PARTY-NOTICES.txt for the site: Pellandor's licence, then the name, version,
// licence and licence text of every npm package that esbuild put into the bundle (from its
// metafile), and the origin of the images.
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
for (const name of [...packages].sort()) {
  const dir = path.join(root, 'node_modules', name)
  const info = JSON.parse(fs.readFileSync(path.join(dir, 'package.json'), 'utf8'))
  const file = fs.readdirSync(dir).find((f) => /^(licen[cs]e|copying)(\.(md|txt))?$/i.test(f))
  if (!file) throw new Error(`${name} has no licence file`)
  parts.push('', `== ${name} ${info.version} (${info.license}) ==`, '',
    fs.readFileSync(path.join(dir, file), 'utf8').trim())
}
fs.writeFileSync(outfile, parts.join('\n') + '\n')
