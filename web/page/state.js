// The game in play and what the page is doing with it, shared by every part of the page.
import {Chess, DEFAULT_POSITION} from 'chess.js'
import {moveText} from './thinking.js'

export const state = {
  game: new Chess(),
  startFen: null,    // null: the standard start position; else the FEN the game started from
  human: 'w',
  engine: null,      // EngineSession of the current game
  engineReady: null, // its start-up promise
  loaded: false,     // the current engine has started
  thinking: false,   // the engine is searching for its move
  hinting: false,    // the engine is searching for a hint
  hintDone: Promise.resolve(),
  hint: null,        // {from, to} of the last hint
  pvArrow: null,     // {from, to}: the first move of the engine's current line
  end: null,         // {result, reason} once the game is over
  promotion: null,   // {from, to} while the promotion choice is open
  inputColor: null,  // the colour the board takes input for, null when it takes none
  restarts: 0,       // engines replaced during this game after they ended by themselves
  firstReply: null,  // ms from opening the page to the first engine's "uciok"
  movetime: 1,       // seconds, the last valid value of the field
  tc: null,          // {baseMs, incMs} of a game on the clock
  level: 8,          // the engine's level in this game (levels.js); 8 is its full strength
  helper: null,      // an engine at full strength for hints, while the game's engine plays at a level
  clock: null,       // its GameClock
  view: null,        // the ply shown while reviewing, null for the live game
  imported: false,   // the game came from a PGN: the user plays the side to move
  givenTags: null,   // the tags of the PGN imported
  cursor: 'e2',      // the keyboard's square
  picked: null,      // the square of the piece picked up by keyboard
  editing: null,     // {pieces: {square: 'wq'}, piece} while the board editor is open
  ready: false,      // the page has started: the game may be kept
  premove: null,     // {from, to}: the human's move made while the engine thinks, played after its move
  annotations: {fen: null, arrows: [], circles: []},  // drawn by right clicks on the position `fen`
  cursorOn: false,   // the keyboard cursor is shown: the arrow keys move it over the board
  analysis: null,    // {key, evals, judged, sides} of the game analysed
  analysing: null,   // {session, done, total} while an analysis runs
  openings: null,    // the OpeningIndex, once loaded
  passive: false,    // another tab plays the game kept: this one neither plays nor keeps it
}

export function other(color) {
  return color === 'w' ? 'b' : 'w'
}

export function playedMoves() {
  return state.game.history({verbose: true}).map(moveText)
}

// The position after `ply` moves of the game.
export function gameAt(ply) {
  const game = new Chess(state.startFen || DEFAULT_POSITION)
  for (const move of state.game.history({verbose: true}).slice(0, ply)) game.move(move)
  return game
}

// The game as shown: the live one, or the position under review.
export function shownGame() {
  return state.view === null ? state.game : gameAt(state.view)
}

// The number of moves played to the position shown.
export function shownPly() {
  return state.view === null ? state.game.history().length : state.view
}

export function humanToMove() {
  return !state.passive && !state.end && !state.thinking && !state.promotion && !state.editing && state.view === null &&
    state.game.turn() === state.human
}

export function kingSquare(game, color) {
  for (const row of game.board()) {
    for (const piece of row) {
      if (piece && piece.type === 'k' && piece.color === color) return piece.square
    }
  }
  return null
}

// The human may premove: the engine is thinking about its move in the live game.
export function premoveAllowed() {
  return !state.passive && !state.end && state.thinking && !state.promotion && !state.editing && state.view === null &&
    state.game.turn() !== state.human
}

// A game under way that a new one would throw away.
export function inProgress() {
  return !state.end && state.game.history().length > 0
}

// What identifies the game's moves, to know whether an analysis is of this game.
export function gameKey() {
  return `${state.startFen || ''}|${playedMoves().join(' ')}`
}

// The analysis of the game as it stands, or null.
export function currentAnalysis() {
  return state.analysis && state.analysis.key === gameKey() ? state.analysis : null
}
