// Checking a FEN typed by the user before a game starts from it.
import {Chess, validateFen} from 'chess.js'

// Tag pairs, or a move number followed by a move: a PGN game rather than a FEN.
export function looksLikePgn(text) {
  return /^\s*\[\w+\s+"/.test(text) || /(^|\s)1\.\s*(\.\.\s*)?[KQRBNa-hO0]/.test(text)
}

// The squares of king and rook that each castling right needs.
const CASTLING = {
  K: {king: 'e1', rook: 'h1', color: 'w'},
  Q: {king: 'e1', rook: 'a1', color: 'w'},
  k: {king: 'e8', rook: 'h8', color: 'b'},
  q: {king: 'e8', rook: 'a8', color: 'b'},
}

// {ok: true, fen} with the FEN as chess.js writes it, or {ok: false, error} saying what is wrong.
// Beyond chess.js's own checks: every castling right has its king and rook at home, an en
// passant square follows a two-square advance, and the side that has just moved is not in check.
export function checkFen(text) {
  let fen = text.trim().replace(/\s+/g, ' ')
  if (looksLikePgn(fen)) return {ok: false, pgn: true, error: 'this is a game in PGN, not a FEN: import it with Import PGN'}
  const fields = fen.split(' ')
  // Without the counters (as in EPD) the position starts a game: "0 1".
  if (fields.length === 4) fen += ' 0 1'
  else if (fields.length === 5) fen += ' 1'
  else if (fields.length > 6) {
    return {ok: false, error: `a FEN has six fields; remove what follows them: "${fields.slice(6).join(' ')}"`}
  }
  const check = validateFen(fen)
  if (!check.ok) return {ok: false, error: check.error.replace(/^Invalid FEN:\s*/i, '').replace(/\.$/, '')}
  const game = new Chess(fen)
  fields.splice(0, fields.length, ...fen.split(' '))
  // chess.js takes an en passant square of the right rank whatever stands around it, and its
  // fen() then corrupts such a board; the page also replays the advance (beforeAdvance). So the
  // square the pawn passed and the one it came from must be empty, the pawn on its target.
  // Checked before anything calls game.fen().
  if (fields[3] !== '-') {
    const mover = fields[1] === 'w' ? 'b' : 'w'
    const from = fields[3][0] + (mover === 'w' ? '2' : '7')
    const to = fields[3][0] + (mover === 'w' ? '4' : '5')
    const pawn = game.get(to)
    if (game.get(fields[3]) || game.get(from) || !(pawn && pawn.type === 'p' && pawn.color === mover)) {
      return {ok: false, error: `en passant square ${fields[3]} needs a pawn that has just moved from ${from} to ${to}`}
    }
  }
  // chess.js lets a '-' stand among the letters ("K-").
  if (fields[2] !== '-' && !/^[KQkq]+$/.test(fields[2])) return {ok: false, error: 'castling availability is invalid'}
  for (const right of fields[2] === '-' ? [] : fields[2]) {
    const need = CASTLING[right]
    const king = game.get(need.king)
    const rook = game.get(need.rook)
    if (!(king && king.type === 'k' && king.color === need.color && rook && rook.type === 'r' && rook.color === need.color)) {
      return {ok: false, error: `castling right ${right} needs a king on ${need.king} and a rook on ${need.rook}`}
    }
  }
  fields[1] = fields[1] === 'w' ? 'b' : 'w'
  fields[3] = '-'
  if (new Chess(fields.join(' ')).inCheck()) {
    return {ok: false, error: `the side not to move (${fields[1] === 'w' ? 'White' : 'Black'}) is in check`}
  }
  return {ok: true, fen: game.fen()}
}

// For a FEN with an en passant square: the position before the two-square advance that gave it,
// and that advance in coordinate form ({fen, move}); null for a FEN without one. The move number
// is that of the advance; the half-move clock is 0.
export function beforeAdvance(fen) {
  const fields = fen.split(' ')
  const passed = fields[3]
  if (passed === '-') return null
  const mover = fields[1] === 'w' ? 'b' : 'w'
  const from = passed[0] + (mover === 'w' ? '2' : '7')
  const to = passed[0] + (mover === 'w' ? '4' : '5')
  const game = new Chess(fen)
  game.remove(to)
  game.put({type: 'p', color: mover}, from)
  const number = Math.max(1, Number(fields[5]) - (mover === 'b' ? 1 : 0))
  return {fen: [game.fen().split(' ')[0], mover, fields[2], '-', '0', String(number)].join(' '), move: from + to}
}

// Whether `color` could still checkmate in `game` by some series of legal moves, as the rule of a
// flag asks: not with a king alone, nor with a single minor piece against a bare king, nor with
// bishops that all stand on squares of one colour against a king with at most bishops on that
// same colour.
export function canCheckmate(game, color) {
  const mine = []
  const theirs = []
  for (const row of game.board()) {
    for (const p of row) {
      if (!p || p.type === 'k') continue
      const shade = (p.square.charCodeAt(0) + Number(p.square[1])) % 2
      ;(p.color === color ? mine : theirs).push({type: p.type, shade})
    }
  }
  if (mine.length === 0) return false
  if (mine.some((p) => p.type !== 'n' && p.type !== 'b')) return true
  const bishopsOnOneShade = (pieces, shade) => pieces.every((p) => p.type === 'b' && p.shade === shade)
  if (bishopsOnOneShade(mine, mine[0].shade)) {
    return !(theirs.length === 0 || bishopsOnOneShade(theirs, mine[0].shade))
  }
  return mine.length > 1 || theirs.length > 0
}
