// The clocks of a game on time: shown beside the board, started when play starts, and watched
// for a flag.
import {clockText} from './clock.js'
import {NAMES, now, ui} from './dom.js'
import {state} from './state.js'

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

// Every tenth of a second: a side out of time is handed to `onFlag`, else the clocks are shown.
export function watchClocks(onFlag) {
  setInterval(() => {
    if (!state.clock) return
    const flagged = state.end ? null : state.clock.flagged(now())
    if (flagged) onFlag(flagged)
    else showClocks()
  }, 100)
}
