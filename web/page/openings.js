// Opening names: the lines of an ECO file in PGN (tags ECO, Opening and Variation, then the
// moves), and the name of a game's opening, found by its position so that a transposed order of
// moves finds it too.
import {Chess} from 'chess.js'

// [{eco, name, variation, sans: [...]}] from the file's text; a line that is not a game of the
// file's form is left out.
export function parseOpenings(text) {
  const entries = []
  const record = /\[ECO\s+"([^"]*)"\]\s*\[Opening\s+"([^"]*)"\]\s*(?:\[Variation\s+"([^"]*)"\]\s*)?([^[{]*?)\*/g
  let m
  while ((m = record.exec(String(text)))) {
    const sans = m[4].replace(/\d+\.(\.\.)?/g, ' ').trim().split(/\s+/).filter(Boolean)
    if (sans.length) entries.push({eco: m[1], name: m[2], variation: m[3] || '', sans})
  }
  return entries
}

// The moves of each side, sorted: two orders of the same moves give the same key.
function movesKey(sans) {
  const sides = [[], []]
  sans.forEach((san, i) => sides[i % 2].push(san.replace(/[+#!?]+$/, '')))
  return sides.map((s) => s.sort().join(' ')).join('|')
}

// Placement, side to move and castling rights: the position, whatever the move counters.
function positionKey(game) {
  return game.fen().split(' ').slice(0, 3).join(' ')
}

export class OpeningIndex {
  constructor(entries) {
    this.byMoves = new Map()
    this.longest = 0
    for (const entry of entries) {
      const key = movesKey(entry.sans)
      if (!this.byMoves.has(key)) this.byMoves.set(key, [])
      this.byMoves.get(key).push(entry)
      this.longest = Math.max(this.longest, entry.sans.length)
    }
    this.positions = new Map()  // entry -> its position key, once replayed
  }

  entryPosition(entry) {
    if (!this.positions.has(entry)) {
      const game = new Chess()
      let key = null
      try {
        for (const san of entry.sans) game.move(san)
        key = positionKey(game)
      } catch {
        key = null
      }
      this.positions.set(entry, key)
    }
    return this.positions.get(entry)
  }

  // The opening of a game from the start position whose moves are `sans`: the entry of the
  // latest position of the game that has a name, with `ply`, the moves that reach it; null when
  // no position has one.
  find(sans) {
    const game = new Chess()
    const keys = []
    for (const san of sans.slice(0, this.longest)) {
      try {
        game.move(san)
      } catch {
        break
      }
      keys.push(positionKey(game))
    }
    for (let ply = keys.length; ply > 0; ply--) {
      const prefix = sans.slice(0, ply)
      const candidates = this.byMoves.get(movesKey(prefix))
      if (!candidates) continue
      const same = candidates.find((e) => e.sans.join(' ') === prefix.join(' '))
      const found = same || candidates.find((e) => this.entryPosition(e) === keys[ply - 1])
      if (found) return {...found, ply}
    }
    return null
  }
}

// "C65 Ruy Lopez (Spanish opening): Berlin defence".
export function openingText(entry) {
  return `${entry.eco} ${entry.name}${entry.variation ? ': ' + entry.variation : ''}`
}
