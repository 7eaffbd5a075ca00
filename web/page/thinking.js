// Reading the engine's UCI output and turning its coordinate moves into standard notation.
import {Chess} from 'chess.js'

const COORDINATE = /^([a-h][1-8])([a-h][1-8])([qrbn])?$/

// "e7e8q" -> {from: 'e7', to: 'e8', promotion: 'q'}; null for anything else ("0000" included).
export function coordinateMove(text) {
  const m = COORDINATE.exec(text)
  if (!m) return null
  const move = {from: m[1], to: m[2]}
  if (m[3]) move.promotion = m[3]
  return move
}

// The coordinate form the engine reads: from, to and the promotion letter.
export function moveText(move) {
  return move.from + move.to + (move.promotion || '')
}

function words(text) {
  return text.trim().split(/\s+/).filter(Boolean)
}

function int(text) {
  return /^-?\d+$/.test(text) ? Number(text) : null
}

// One output line of the engine in UCI mode, classified:
//   {kind: 'thinking', depth, score, mate, timeMs, nodes, pv: [...]}  a new best move during a pass
//     (score in centipawns; "score mate N" gives mate N, moves to the mate, negative when mated,
//     and a score past MATE_SCORE of that sign)
//   {kind: 'book', pv: [...]}                                   the book line of a book move
//   {kind: 'summary', timeMs, nps}                              the end of a pass
//   {kind: 'analysed', nodes}                                   the node count of a pass
//   {kind: 'bestmove', move}                                    the answer ('0000': no move)
//   {kind: 'other', text}
export function parseEngineLine(text) {
  const w = words(text)
  if (w[0] === 'bestmove' && w.length >= 2) return {kind: 'bestmove', move: w[1]}
  const analysed = /^Analysed:(\d+)$/.exec(text.trim())
  if (analysed) return {kind: 'analysed', nodes: Number(analysed[1])}
  if (w[0] !== 'info') return {kind: 'other', text}
  if (w[1] === 'pv') return {kind: 'book', pv: w.slice(2)}
  const fields = {}
  let i = 1
  while (i < w.length) {
    const key = w[i]
    if (key === 'pv') {
      fields.pv = w.slice(i + 1)
      break
    }
    if (key === 'score' && w[i + 1] === 'cp') {
      fields.score = int(w[i + 2] || '')
      i += 3
    } else if (key === 'score' && w[i + 1] === 'mate') {
      const n = int(w[i + 2] || '')
      fields.mate = n
      fields.score = n == null ? null : (n > 0 || Object.is(n, 0) ? 1 : -1) * 2 * MATE_SCORE
      i += 3
    } else {
      fields[key] = int(w[i + 1] || '')
      i += 2
    }
  }
  if (fields.depth != null && fields.pv) {
    return {kind: 'thinking', depth: fields.depth, score: fields.score, mate: fields.mate ?? null, timeMs: fields.time,
      nodes: fields.nodes, pv: fields.pv}
  }
  if (fields.nps != null && fields.time != null) {
    return {kind: 'summary', timeMs: fields.time, nps: fields.nps}
  }
  return {kind: 'other', text}
}

// The coordinate moves of a variation, played from `fen`, in standard notation with move
// numbers ("12. Nf3 Nc6 13. Bb5" or "12... Nc6 13. Bb5"). The engine's search is pseudo-legal, so
// a variation can run past a move that leaves a king in check: it stops at the first move that
// is not legal. `played` is the number of moves kept, `mates` tells that they end in checkmate.
export function variationText(fen, coordinateMoves) {
  const game = new Chess(fen)
  const parts = []
  let played = 0
  for (const text of coordinateMoves) {
    const move = coordinateMove(text)
    if (!move) break
    const number = game.moveNumber()
    const white = game.turn() === 'w'
    let san
    try {
      san = game.move(move).san
    } catch {
      break
    }
    if (white) parts.push(`${number}. ${san}`)
    else parts.push(played === 0 ? `${number}... ${san}` : san)
    played++
  }
  return {text: parts.join(' '), played, mates: played > 0 && game.isCheckmate()}
}

// Scores past this are a king taken in the search: a mate found.
const MATE_SCORE = 100000

// A score in centipawns for the side that searched, as pawns with a sign: "+0.35", "-1.20".
// A forced mate: "+M3" (the searching side mates in 3) or "-M2" when `mateIn` (moves of the
// searching side to the mate, from its variation) is known, else "+mate" / "-mate".
export function scoreText(cp, mateIn = null) {
  if (cp == null) return ''
  const sign = cp > 0 ? '+' : cp < 0 ? '\u2212' : ''
  if (Math.abs(cp) >= MATE_SCORE) return sign + (mateIn ? `M${mateIn}` : 'mate')
  return sign + (Math.abs(cp) / 100).toFixed(2)
}

// The moves of the mating side to the mate, for a variation of `plies` moves that ends in
// checkmate: the side that searched mates when `plies` is odd, else it is mated.
export function mateMoves(plies) {
  return Math.ceil(plies / 2)
}

// White's share of the evaluation bar, 0 to 100, from a score of the side `searcher` ('w' or
// 'b'); a mate fills it.
export function whiteShare(cp, searcher) {
  if (cp == null) return 50
  const white = searcher === 'w' ? cp : -cp
  if (Math.abs(white) >= MATE_SCORE) return white > 0 ? 100 : 0
  return Math.round((50 + 50 * Math.tanh(white / 600)) * 10) / 10
}

// Nodes and speeds in a short form: 950, 12.3k, 4.56M.
export function countText(n) {
  if (n == null) return ''
  if (n < 1000) return String(n)
  if (n < 1e6) return (n / 1e3).toFixed(n < 1e4 ? 2 : 1) + 'k'
  return (n / 1e6).toFixed(n < 1e7 ? 2 : 1) + 'M'
}

// The end of the game as chess.js decides it, or null while it goes on.
export function gameEnd(game) {
  if (game.isCheckmate()) {
    const winner = game.turn() === 'w' ? 'Black' : 'White'
    return {result: game.turn() === 'w' ? '0-1' : '1-0', reason: `Checkmate: ${winner} wins`}
  }
  if (game.isStalemate()) return {result: '1/2-1/2', reason: 'Stalemate: draw'}
  if (game.isInsufficientMaterial()) return {result: '1/2-1/2', reason: 'Draw by insufficient material'}
  if (game.isThreefoldRepetition()) return {result: '1/2-1/2', reason: 'Draw by threefold repetition'}
  if (game.isDrawByFiftyMoves()) return {result: '1/2-1/2', reason: 'Draw by the fifty-move rule'}
  return null
}
