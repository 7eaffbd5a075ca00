// The game's settings: the engine's time per move, the time control, the options.
import {parseTimeControl} from './clock.js'
import {LEVELS, FULL_STRENGTH, levelOf, levelText} from './levels.js'
import {NAMES, showStatus, ui} from './dom.js'
import {inProgress, state} from './state.js'
import {refresh} from './requests.js'
import {keep} from './persist.js'

const MOVETIME = {min: 0.05, max: 60}

// The field's value in seconds, or {error, corrected} with the value to put in its place.
function readMovetime(text) {
  const t = text.trim().replace(',', '.')
  if (!t) return {error: `Enter the seconds per move, from ${MOVETIME.min} to ${MOVETIME.max}.`, corrected: null}
  if (!/^-?(\d*\.?\d+|\d+\.)$/.test(t)) {
    return {error: `"${text.trim()}" is not a number of seconds: enter one from ${MOVETIME.min} to ${MOVETIME.max}.`, corrected: null}
  }
  const n = Number(t)
  if (n < MOVETIME.min) return {error: `At least ${MOVETIME.min} s per move.`, corrected: MOVETIME.min}
  if (n > MOVETIME.max) return {error: `At most ${MOVETIME.max} s per move.`, corrected: MOVETIME.max}
  return {seconds: n}
}

function checkMovetime(commit) {
  const read = readMovetime(ui.movetime.value)
  if (read.seconds !== undefined) {
    // A valid value: any message about an earlier one goes.
    state.movetime = read.seconds
    ui.movetime.removeAttribute('aria-invalid')
    ui.movetimeError.hidden = true
    keep()
    return
  }
  ui.movetime.setAttribute('aria-invalid', 'true')
  ui.movetimeError.hidden = false
  ui.movetimeError.textContent = read.error
  if (!commit) return
  // On leaving the field: a value out of range becomes the nearest allowed one, anything else
  // the last valid value.
  const value = read.corrected ?? state.movetime
  ui.movetime.value = String(value)
  state.movetime = value
  ui.movetime.removeAttribute('aria-invalid')
  ui.movetimeError.textContent = `${read.error} The field was set to ${value} s.`
  keep()
}

ui.movetime.addEventListener('input', () => checkMovetime(false))
ui.movetime.addEventListener('change', () => checkMovetime(true))

export function selectedTimeControl() {
  const value = ui.timeControl.value
  if (value === 'move') return null
  const tc = parseTimeControl(value === 'custom' ? ui.customTc.value : value)
  return tc
}

export function showTimeFields() {
  const value = ui.timeControl.value
  ui.movetimeRow.hidden = value !== 'move'
  ui.movetimeError.hidden = value !== 'move' || ui.movetimeError.hidden
  ui.customTc.hidden = value !== 'custom'
  checkCustomTc()
}

function checkCustomTc() {
  const bad = ui.timeControl.value === 'custom' && !parseTimeControl(ui.customTc.value)
  ui.customTcError.hidden = !bad
  ui.customTcError.textContent = bad ? 'Write minutes + seconds added per move, for example 10+5 (at least a second, at most 600 minutes).' : ''
  if (bad) ui.customTc.setAttribute('aria-invalid', 'true')
  else ui.customTc.removeAttribute('aria-invalid')
  ui.newGame.disabled = bad
}

function sameTimeControl(a, b) {
  return (a === null && b === null) || (a && b && a.baseMs === b.baseMs && a.incMs === b.incMs)
}

// The side and the time control chosen are those of the next game: while a game is in progress
// with others, the page says so.
export function showNextGameNote() {
  const tc = selectedTimeControl()
  const changes = []
  if (ui.side.value !== state.human && ui.side.value !== 'r' && !state.imported) changes.push(`you play ${NAMES[ui.side.value]}`)
  if (ui.side.value === 'r' && !state.imported) changes.push('your colour drawn at random')
  if (Number(ui.level.value) !== state.level) changes.push(`level ${levelText(levelOf(ui.level.value))}`)
  if (ui.timeControl.value !== 'custom' || tc) {
    if (!sameTimeControl(tc, state.tc)) changes.push(tc ? 'the new time control' : 'the engine\'s time per move')
  }
  const show = inProgress() && changes.length > 0
  ui.nextGameNote.hidden = !show
  ui.nextGameNote.textContent = show ? `From the next game (New game): ${changes.join(' and ')}. This game goes on as it started.` : ''
}

ui.timeControl.addEventListener('change', () => {
  showTimeFields()
  showNextGameNote()
  keep()
})
ui.customTc.addEventListener('input', () => {
  checkCustomTc()
  showNextGameNote()
  keep()
})
for (const entry of LEVELS) {
  const option = document.createElement('option')
  option.value = String(entry.level)
  option.textContent = levelText(entry)
  ui.level.appendChild(option)
}
ui.level.value = String(FULL_STRENGTH)

ui.level.addEventListener('change', () => {
  showNextGameNote()
  keep()
})
ui.side.addEventListener('change', () => {
  showNextGameNote()
  keep()
})

ui.book.addEventListener('change', () => {
  if (state.startFen !== null && ui.book.checked) {
    showStatus('The book is used in games from the start position only.')
  }
  keep()
})
for (const box of [ui.autoQueen, ui.sound]) box.addEventListener('change', keep)
ui.showEval.addEventListener('change', () => refresh())
