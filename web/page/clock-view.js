// The clocks of a game on time: shown beside the board, started when play starts, and a flag
// that ends the game.
import {clockText} from './clock.js'
import {canCheckmate} from './position.js'
import {playSound} from './sound.js'
import {NAMES, announce, now, ui} from './dom.js'
import {state} from './state.js'
import {startEngine} from './engine-play.js'
import {refresh} from './game.js'

// The clocks run once each side has made its first move of the game.
function clocksRun() {
  return state.game.history().length >= 2
}

export function startClock() {
  if (state.clock && !state.clock.running && !state.end && clocksRun()) state.clock.start(state.game.turn(), now())
}

// A side has moved: its increment, and the other side's clock runs (from the second move on).
export function clockMoved(move) {
  state.clock.moved(move.color, now())
  if (state.end || !clocksRun()) state.clock.stop(now())
}

export function showClocks() {
  const bottom = ui.board.dataset.orientation === 'b' ? 'b' : 'w'
  const top = bottom === 'w' ? 'b' : 'w'
  const t = now()
  for (const [color, element] of [[bottom, ui.clockBottomTime], [top, ui.clockTopTime]]) {
    element.hidden = !state.clock
    element.parentElement.dataset.color = color
    if (!state.clock) continue
    const ms = state.clock.remaining(color, t)
    element.textContent = clockText(ms)
    element.dataset.ms = String(Math.round(ms))
    element.classList.toggle('running', state.clock.running === color)
    element.classList.toggle('low', ms < 10000)
    element.setAttribute('aria-label', `${NAMES[color]}'s clock`)
  }
  ui.clockTop.hidden = false
  ui.clockBottom.hidden = false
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

setInterval(() => {
  if (!state.clock) return
  const flagged = state.end ? null : state.clock.flagged(now())
  if (flagged) flagFall(flagged)
  else showClocks()
}, 100)
