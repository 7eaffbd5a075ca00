// Judging the moves of a game from the engine's evaluation of each of its positions.

// Scores past this are mates.
export const MATE_SCORE = 100000

// A score in centipawns for the side to move of a position with `turn` to move, made White's.
export function forWhite(cp, turn) {
  return turn === 'w' ? cp : -cp
}

// The winning chances, from -1 to 1, of a score in centipawns for one side; a mate is ±1.
export function winningChances(cp) {
  if (Math.abs(cp) >= MATE_SCORE) return Math.sign(cp)
  return 2 / (1 + Math.exp(-0.00368208 * cp)) - 1
}

// Losses of winning chances (on the scale of -1 to 1) from which a move is marked.
export const MARKS = [
  {mark: '??', nag: 4, word: 'Blunder', loss: 0.3},
  {mark: '?', nag: 2, word: 'Mistake', loss: 0.2},
  {mark: '?!', nag: 6, word: 'Inaccuracy', loss: 0.1},
]

const CAP = 1000  // centipawns: a loss counted for the average is at most this

function capped(cp) {
  return Math.max(-CAP, Math.min(CAP, cp))
}

// The moves judged. `evals[i]` is the evaluation of the position after i moves:
// {white: centipawns for White, best: the engine's move there (coordinates) or null}; `moves`
// the moves played ({color, from, to, promotion}). Each judged move: {ply, color, loss (of
// winning chances), cpLoss, mark, nag, word} with mark, nag and word null for a move that is
// not marked. A move that is the engine's own choice is never marked.
export function judgeMoves(evals, moves) {
  return moves.map((move, i) => {
    const before = evals[i]
    const after = evals[i + 1]
    const sign = move.color === 'w' ? 1 : -1
    const loss = Math.max(0, winningChances(sign * before.white) - winningChances(sign * after.white))
    const cpLoss = Math.max(0, capped(sign * before.white) - capped(sign * after.white))
    const coordinate = move.from + move.to + (move.promotion || '')
    const best = before.best === coordinate
    const found = best ? null : MARKS.find((m) => loss >= m.loss - 1e-9)
    return {ply: i + 1, color: move.color, loss, cpLoss: best ? 0 : cpLoss,
      mark: found ? found.mark : null, nag: found ? found.nag : null, word: found ? found.word : null}
  })
}

// Per side: the inaccuracies, mistakes and blunders, and the average loss in centipawns.
export function summary(judged) {
  const sides = {}
  for (const color of ['w', 'b']) {
    const mine = judged.filter((j) => j.color === color)
    sides[color] = {
      moves: mine.length,
      inaccuracies: mine.filter((j) => j.mark === '?!').length,
      mistakes: mine.filter((j) => j.mark === '?').length,
      blunders: mine.filter((j) => j.mark === '??').length,
      averageLoss: mine.length ? Math.round(mine.reduce((sum, j) => sum + j.cpLoss, 0) / mine.length) : 0,
    }
  }
  return sides
}
