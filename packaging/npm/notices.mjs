// THIRD-PARTY-NOTICES.txt of the npm package: what its engine holds of others' work.
//   node notices.mjs VERSION > THIRD-PARTY-NOTICES.txt
import {emscriptenNotice} from '../../web/emscripten-notices.mjs'

const version = process.argv[2]
process.stdout.write([
  `The npm package pellandor (Pellandor ${version}): what its engine holds of others' work.`,
  'Pellandor\'s own licences are in COPYING, LICENSE and LICENSE.GPL-2.',
  '',
  emscriptenNotice('engine/pellandor-web.js and engine/pellandor-node.cjs'),
].join('\n') + '\n')
