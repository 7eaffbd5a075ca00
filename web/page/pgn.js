// PGN in and out: a file split into its games, their tags, and a game written with the page's
// tags and the analysis as NAGs, comments and variations.

export function stripBom(text) {
  return String(text).replace(/^\uFEFF/, '')
}

const TAG = /^\s*\[(\w+)\s+"((?:[^"\\]|\\.)*)"\s*\]\s*$/
const RESULT = /(^|\s)(1-0|0-1|1\/2-1\/2|\*)\s*$/

// The games of a PGN file, each as its own text. A game ends with its result, or where the tags
// of the next one begin.
export function splitGames(text) {
  const games = []
  let current = []
  let moves = false   // the current game has had movetext
  let ended = false   // ... ending in a result
  const flush = () => {
    const game = current.join('\n').trim()
    if (game) games.push(game)
    current = []
    moves = false
    ended = false
  }
  for (const line of stripBom(text).replace(/\r\n?/g, '\n').split('\n')) {
    const blank = line.trim() === ''
    if (!blank && (ended || (moves && TAG.test(line)))) flush()
    current.push(line)
    if (!blank && !TAG.test(line) && !line.startsWith('%')) {
      moves = true
      if (RESULT.test(line)) ended = true
    }
  }
  flush()
  return games
}

// The tag pairs of a game's text: {White: '...', ...}.
export function tagsOf(text) {
  const tags = {}
  for (const line of text.split('\n')) {
    const m = TAG.exec(line)
    if (m) tags[m[1]] = m[2].replace(/\\(.)/g, '$1')
  }
  return tags
}

// A short line naming a game of a file: "Anna – Ben, 1-0 (Casual game, 2026.12.24)".
export function gameLabel(text, index) {
  const tags = tagsOf(text)
  const known = (value) => value && !/^\?+$/.test(value) && !/^[?.]+$/.test(value)
  const players = known(tags.White) || known(tags.Black) ? `${tags.White || '?'} – ${tags.Black || '?'}` : `Game ${index + 1}`
  const where = [tags.Event, tags.Date].filter(known).join(', ')
  return `${players}${tags.Result ? ', ' + tags.Result : ''}${where ? ` (${where})` : ''}`
}

function quote(value) {
  return String(value).replace(/\\/g, '\\\\').replace(/"/g, '\\"')
}

// A comment's text made safe: no closing brace inside.
function comment(text) {
  return `{${String(text).replace(/[{}]/g, '')}}`
}

// The movetext tokens of `sans`, the first move having number `number` and `color` to move.
function numbered(sans, number, color) {
  const tokens = []
  sans.forEach((san, i) => {
    const white = (color === 'w') === (i % 2 === 0)
    if (white) tokens.push(`${number}.`)
    else if (i === 0) tokens.push(`${number}...`)
    tokens.push(san)
    if (!white) number++
  })
  return tokens
}

// A game in PGN. `tags`: [[name, value], ...] in order; `sans`: the moves; `number` and `color`:
// the number and side of the first move; `notes[i]` (optional, for the move i + 1): {nag,
// comment, variation: [san, ...] played instead of the move}; `result`: the result token.
// Lines are at most 80 characters.
export function writePgn({tags, sans, number = 1, color = 'w', notes = [], result = '*'}) {
  const head = tags.map(([name, value]) => `[${name} "${quote(value)}"]`)
  const tokens = []
  let n = number
  let side = color
  sans.forEach((san, i) => {
    if (side === 'w') tokens.push(`${n}.`)
    else if (i === 0 || notes[i - 1]?.comment || notes[i - 1]?.variation?.length) tokens.push(`${n}...`)
    tokens.push(san)
    const note = notes[i]
    if (note?.nag) tokens.push(`$${note.nag}`)
    if (note?.comment) tokens.push(comment(note.comment))
    if (note?.variation?.length) tokens.push(`(${numbered(note.variation, n, side).join(' ')})`)
    if (side === 'b') n++
    side = side === 'w' ? 'b' : 'w'
  })
  tokens.push(result)
  const lines = []
  let line = ''
  for (const token of tokens.join(' ').split(' ')) {
    if (line && line.length + 1 + token.length > 80) {
      lines.push(line)
      line = token
    } else {
      line = line ? `${line} ${token}` : token
    }
  }
  if (line) lines.push(line)
  return `${head.length ? head.join('\n') + '\n\n' : ''}${lines.join('\n')}\n`
}
