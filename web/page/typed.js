// Moves typed by the user: standard notation or coordinates, matched against the legal moves.
const COORDINATE = /^([a-h][1-8])-?x?([a-h][1-8])=?([qrbn])?$/

// The legal move of `game` that `text` names, {move} (chess.js's verbose move), or {error}.
// Takes "e4", "Nf3", "nf3", "exd5", "e8=Q", "e8Q", "O-O", "0-0-0", "e2e4", "e2-e4", "e7e8q", with
// or without "+", "#", "!" and "?".
export function typedMove(game, text) {
  const typed = String(text).trim().replace(/[+#!?]+$/, '')
  if (!typed) return {error: 'Type a move, for example e4 or Nf3.'}
  const legal = game.moves({verbose: true})
  const coordinate = COORDINATE.exec(typed.toLowerCase())
  if (coordinate) {
    const [, from, to, promotion] = coordinate
    const same = legal.filter((m) => m.from === from && m.to === to)
    if (same.length) {
      const move = same.find((m) => (m.promotion || '') === (promotion || ''))
      if (move) return {move}
      return {error: `${typed} promotes: add the piece, for example ${from}${to}q.`}
    }
  }
  const castle = typed.replace(/0/g, 'O').replace(/o/g, 'O')
  const candidates = [typed, castle, typed[0].toUpperCase() + typed.slice(1),
    typed.replace(/=?([qrbn])$/i, (_, p) => '=' + p.toUpperCase())]
  for (const candidate of candidates) {
    const found = sanMatch(legal, candidate)
    if (found) return {move: found}
  }
  if (/^[a-h][18]$/.test(typed) && legal.some((m) => m.to === typed && m.promotion && m.piece === 'p')) {
    return {error: `${typed} promotes: add the piece, for example ${typed}=Q.`}
  }
  return {error: `${text.trim()} is not a legal move here.`}
}

// The legal move whose SAN, without check signs, is `san`; a pawn capture may leave out the "x"
// and a promotion its "=".
function sanMatch(legal, san) {
  const bare = (s) => s.replace(/[+#]/g, '')
  const loose = (s) => bare(s).replace('x', '').replace('=', '')
  let found = legal.find((m) => bare(m.san) === san)
  if (found) return found
  const matches = legal.filter((m) => loose(m.san) === loose(san))
  return matches.length === 1 ? matches[0] : null
}

// The legal moves in standard notation, for completion.
export function legalSan(game) {
  return game.moves()
}

// A move in words for a screen reader: "Nxf3+" -> "knight takes f3, check".
const NAMES = {K: 'king', Q: 'queen', R: 'rook', B: 'bishop', N: 'knight'}
export function spokenMove(san) {
  if (san.startsWith('O-O-O')) return 'castles queenside' + spokenEnd(san)
  if (san.startsWith('O-O')) return 'castles kingside' + spokenEnd(san)
  const m = /^([KQRBN])?([a-h]?[1-8]?)(x)?([a-h][1-8])(?:=([QRBN]))?/.exec(san)
  if (!m) return san
  const [, piece, from, takes, to, promotion] = m
  const words = [piece ? NAMES[piece] : 'pawn']
  if (from) words.push(from)
  words.push(takes ? 'takes' : 'to', to)
  if (promotion) words.push('promotes to', NAMES[promotion])
  return words.join(' ') + spokenEnd(san)
}

function spokenEnd(san) {
  return san.endsWith('#') ? ', checkmate' : san.endsWith('+') ? ', check' : ''
}

