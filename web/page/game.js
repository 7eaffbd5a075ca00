// The course of a game: a new one, every move, the page brought up to date after each change,
// take-back, resignation and a flag.
import {Chess} from 'chess.js'
import {GameClock} from './clock.js'
import {canCheckmate} from './position.js'
import {gameEnd} from './thinking.js'
import {moveSound, playSound} from './sound.js'
import {spokenMove} from './typed.js'
import {NAMES, announce, now, showStatus, ui} from './dom.js'
import {premoveMove} from './input-moves.js'
import {gameAt, humanToMove, premoveAllowed, state} from './state.js'
import {freshSeed} from './engine-client.js'
import {keep} from './persist.js'
import {clockMoved, showClocks, watchClocks} from './clock-view.js'
import {board, drawArrows, setOrientation, showCaptured, showCursor, showPosition} from './board-view.js'
import {clearThinking, showEval} from './thinking-view.js'
import {ask, hidePromotion, mayDropGame} from './dialogs.js'
import {selectedTimeControl, showNextGameNote} from './settings.js'
import {GAVE_UP, closeHelper, engineMove, startEngine, stopThinking} from './engine-play.js'
import {cancelAnalysis, showAnalysis, showMoves, showOpening} from './review.js'
import {closeEditor} from './editor.js'
import {cancelPremove, dropPicked, playHuman, showLegalMoves, showPremove, takeInput} from './board-input.js'

export function afterMove(move, byEngine) {
  // A premove waits for the engine's move, and is played once the page shows that move.
  const premove = byEngine ? state.premove : null
  state.premove = null
  state.end = gameEnd(state.game)
  state.hint = null
  if (state.clock) clockMoved(move)
  if (ui.sound.checked) playSound(moveSound(move, state.end))
  if (byEngine) {
    announce(`Pellandor played ${spokenMove(move.san)}.${state.end ? ' ' + state.end.reason + '.' : ''}`)
  } else if (state.end) {
    announce(`${state.end.reason}.`)
  }
  refresh(byEngine)
  if (!state.end && state.game.turn() !== state.human) engineMove()
  else if (premove) playPremove(premove)
}

// The premove made during the engine's search, played now if it is legal.
function playPremove(premove) {
  const move = state.end ? null : premoveMove(state.game, premove)
  if (move) playHuman({from: move.from, to: move.to, ...(move.promotion ? {promotion: move.promotion} : {})})
  else announce(`Premove ${premove.from} to ${premove.to} dropped: it is not legal now.`)
}

// Board, markers, move list, buttons and status from the game as it stands.
export function refresh(animated = false) {
  const history = state.game.history({verbose: true})
  if (state.view !== null && state.view >= history.length) state.view = null
  const live = state.view === null
  const shown = live ? state.game : gameAt(state.view)
  const shownHistory = live ? history : history.slice(0, state.view)

  if (!state.editing) showPosition(shown, shownHistory, animated && live)
  showMoves(history)
  showCaptured(shown, shownHistory)

  takeInput(humanToMove() || premoveAllowed() ? state.human : state.promotion ? state.inputColor : null)
  if (state.premove && !premoveAllowed()) cancelPremove(false)
  dropPicked()
  showCursor()
  showPremove()
  showOpening(live ? history : shownHistory)
  showAnalysis()
  showNextGameNote()
  ui.takeBack.disabled = !canTakeBack()
  ui.resign.disabled = !!state.end || !!state.editing || state.passive
  ui.hint.disabled = !humanToMove() || !state.loaded || state.hinting
  ui.playFromHere.hidden = live || !!state.editing
  ui.reviewFirst.disabled = ui.reviewBack.disabled = (live ? history.length : state.view) === 0
  ui.reviewForward.disabled = ui.reviewLast.disabled = live
  ui.reviewNote.textContent = live ? '' : `Viewing the position after ${state.view} of ${history.length} moves; End returns to the game.`
  ui.evalBar.hidden = !ui.showEval.checked
  showLegalMoves()

  if (state.end) {
    ui.banner.textContent = `${state.end.reason} (${state.end.result})`
    ui.banner.hidden = false
    showStatus('Game over. Start a new game, take back a move or set up a position.')
  } else {
    ui.banner.hidden = true
    const you = `Your move (${NAMES[state.human]}).`
    if (state.editing) showStatus('Editing the board.')
    else if (state.thinking && !state.loaded) showStatus('Loading the engine… it answers once it has loaded.', 'thinking')
    else if (state.thinking) showStatus('Pellandor is thinking…', 'thinking')
    else if (state.promotion) showStatus('Choose the piece to promote to.')
    else if (!state.loaded && !state.engine?.closed) showStatus(`Loading the engine… ${state.game.turn() === state.human ? you : ''}`)
    else if (state.engine?.closed) showStatus(GAVE_UP, 'error')
    else if (state.game.turn() === state.human) showStatus(you)
    else showStatus('Pellandor is to move.')
  }
  document.title = state.end ? 'Game over · Pellandor'
    : `${NAMES[state.game.turn()]} to move${state.game.turn() === state.human ? ' (you)' : ''} · Pellandor`
  document.body.dataset.state = state.end ? 'over' : state.thinking ? 'engine'
    : state.game.turn() === state.human ? 'human' : 'waiting'
  document.body.dataset.engine = state.loaded ? 'ready' : 'loading'
  document.body.dataset.plies = String(history.length)
  document.body.dataset.view = live ? 'live' : String(state.view)
  drawArrows()
  showClocks()
  keep()
}

function clearMessages() {
  ui.fenError.hidden = true
  ui.fenError.replaceChildren()
  ui.exportText.hidden = true
  ui.exportText.value = ''
  ui.copyNote.textContent = ''
  ui.moveError.textContent = ''
  ui.movetimeError.hidden = true
  ui.linkError.hidden = true
  ui.pgnError.hidden = true
  ui.pgnChoice.hidden = true
  ui.analysisNote.textContent = ''

  ui.editorError.hidden = true
  ui.announce.textContent = ''
}

// A new game from the start position or a FEN; `game` continues a game given whole (PGN import).
export function newGame(startFen = null, game = null) {
  state.game = game || (startFen ? new Chess(startFen) : new Chess())
  state.startFen = startFen
  state.end = gameEnd(state.game)
  state.thinking = false
  state.restarts = 0
  state.view = null
  state.hint = null
  state.picked = null
  state.imported = !!game
  state.givenTags = null
  state.premove = null
  cancelAnalysis()
  state.analysis = null
  state.tc = selectedTimeControl()
  state.level = Number(ui.level.value)
  closeHelper()
  state.clock = state.tc ? new GameClock(state.tc) : null
  hidePromotion()
  board.cancelMoveInput()
  clearThinking()
  clearMessages()
  showEval(null, 'w')
  startEngine()
  setOrientation(state.human)
  refresh()
  if (!state.end && state.game.turn() !== state.human) engineMove()
}

// A take-back returns to the human's turn with the human's last move undone; during the
// engine's search it ends that search (with the engine: a new one starts). A game on the clock
// has none.
function canTakeBack() {
  return !state.promotion && !state.clock && !state.editing && !state.passive && !state.end?.final &&
    state.game.history({verbose: true}).some((m) => m.color === state.human)
}

function takeBack() {
  if (!canTakeBack()) return
  stopThinking()
  let undone
  do {
    undone = state.game.undo()
  } while (undone && undone.color !== state.human)
  state.end = null
  state.view = null
  state.hint = null
  state.premove = null
  clearThinking()
  refresh(true)
}

// Resigning or a flag ends the game for good: no take-back undoes it.
async function resign() {
  if (state.end || state.passive) return
  if (!(await ask('Resign this game?', 'Resign', 'Keep playing')) || state.end) return
  stopThinking()
  if (state.clock) state.clock.stop(now())
  const winner = state.human === 'w' ? 'b' : 'w'
  state.end = {result: winner === 'w' ? '1-0' : '0-1', reason: `You resigned: Pellandor (${NAMES[winner]}) wins`, final: true}
  state.view = null
  announce(state.end.reason + '.')
  refresh()
}

// A side out of time loses, unless the other could not mate by any series of legal moves: then it
// is a draw.
function flagFall(color) {
  const other = color === 'w' ? 'b' : 'w'
  state.clock.stop(now())
  state.end = canCheckmate(state.game, other)
    ? {result: color === 'w' ? '0-1' : '1-0', reason: `${NAMES[color]} lost on time: ${NAMES[other]} wins`, final: true}
    : {result: '1/2-1/2', reason: `${NAMES[color]} ran out of time, but ${NAMES[other]} cannot mate: draw`, final: true}
  if (state.thinking) {
    // The search cannot be stopped: the engine is ended and a fresh one waits for a take-back.
    state.thinking = false
    startEngine()
  }
  if (ui.sound.checked) playSound('end')
  announce(state.end.reason + '.')
  refresh()
}

watchClocks(flagFall)
ui.newGame.addEventListener('click', async () => {
  if (!(await mayDropGame('Start a new game'))) return
  // Either colour: drawn for each game.
  state.human = ui.side.value === 'r' ? (freshSeed() % 2 ? 'w' : 'b') : ui.side.value
  closeEditor()
  newGame(null)
})
ui.takeBack.addEventListener('click', takeBack)
ui.resign.addEventListener('click', resign)
