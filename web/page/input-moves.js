// Moves as the board takes them beyond the legal ones: a king put on its own rook castles, and a
// premove made while the engine thinks.
const FILES = 'abcdefgh'

// The castling move meant by a king of the side to move put on one of its own rooks, or null.
export function kingOntoRook(game, from, to) {
  const king = game.get(from)
  const rook = game.get(to)
  if (!king || !rook || king.type !== 'k' || rook.type !== 'r' || king.color !== rook.color || king.color !== game.turn()) {
    return null
  }
  const side = to.charCodeAt(0) > from.charCodeAt(0) ? 'k' : 'q'
  return game.moves({square: from, verbose: true}).find((m) => m.flags.includes(side)) || null
}

function square(file, rank) {
  return file >= 0 && file < 8 && rank >= 0 && rank < 8 ? FILES[file] + (rank + 1) : null
}

// The squares a piece of the human on `from` may be premoved to while the other side is to
// move: where it could go on an empty board, captures of a pawn included, and the castling
// squares while the right is kept (the king's and the rook's square).
export function premoveTargets(game, from) {
  const piece = game.get(from)
  if (!piece) return []
  const file = from.charCodeAt(0) - 97
  const rank = Number(from[1]) - 1
  const targets = []
  const add = (f, r) => {
    const s = square(f, r)
    if (s) targets.push(s)
  }
  const lines = (directions) => {
    for (const [df, dr] of directions) {
      for (let k = 1; k < 8; k++) add(file + df * k, rank + dr * k)
    }
  }
  const straight = [[1, 0], [-1, 0], [0, 1], [0, -1]]
  const diagonal = [[1, 1], [1, -1], [-1, 1], [-1, -1]]
  switch (piece.type) {
    case 'p': {
      const up = piece.color === 'w' ? 1 : -1
      add(file, rank + up)
      if (rank === (piece.color === 'w' ? 1 : 6)) add(file, rank + 2 * up)
      add(file - 1, rank + up)
      add(file + 1, rank + up)
      break
    }
    case 'n':
      for (const [df, dr] of [[1, 2], [2, 1], [2, -1], [1, -2], [-1, -2], [-2, -1], [-2, 1], [-1, 2]]) add(file + df, rank + dr)
      break
    case 'b':
      lines(diagonal)
      break
    case 'r':
      lines(straight)
      break
    case 'q':
      lines([...straight, ...diagonal])
      break
    case 'k': {
      for (const [df, dr] of [...straight, ...diagonal]) add(file + df, rank + dr)
      const rights = game.fen().split(' ')[2]
      const home = piece.color === 'w' ? '1' : '8'
      if (from === 'e' + home) {
        if (rights.includes(piece.color === 'w' ? 'K' : 'k')) targets.push('g' + home, 'h' + home)
        if (rights.includes(piece.color === 'w' ? 'Q' : 'q')) targets.push('c' + home, 'a' + home)
      }
      break
    }
    default:
      break
  }
  return [...new Set(targets)]
}

// The legal move that a premove {from, to, promotion} makes in `game`, now that its side is to
// move, or null when it is not legal there. A promotion not chosen is to a queen.
export function premoveMove(game, premove) {
  const castle = kingOntoRook(game, premove.from, premove.to)
  if (castle) return castle
  const moves = game.moves({square: premove.from, verbose: true}).filter((m) => m.to === premove.to)
  if (!moves.length) return null
  return moves.find((m) => (m.promotion || '') === (moves[0].promotion ? premove.promotion || 'q' : '')) || null
}
