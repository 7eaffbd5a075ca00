// The game kept, brought back into play: at start-up, and when this tab takes the game over
// again; when another tab takes the game over, this one stops and says so.
import {Chess, DEFAULT_POSITION} from 'chess.js'
import {GameClock} from './clock.js'
import {coordinateMove, gameEnd} from './thinking.js'
import {FULL_STRENGTH} from './levels.js'
import {loadGame, watchOtherTabs} from './storage.js'
import {now, ui} from './dom.js'
import {state} from './state.js'
import {keep} from './persist.js'
import {setOrientation} from './board-view.js'
import {showTimeFields} from './settings.js'
import {engineMove, startEngine} from './engine-play.js'
import {cancelAnalysis} from './review.js'
import {refresh} from './game.js'

// The record's game and settings in place of the page's, with a fresh engine.
export function restore(record) {
  const s = record.settings || {}
  if (s.side) ui.side.value = s.side
  if (Number.isFinite(s.movetime)) {
    state.movetime = s.movetime
    ui.movetime.value = String(s.movetime)
  }
  ui.book.checked = s.book !== false
  ui.autoQueen.checked = !!s.autoQueen
  ui.sound.checked = !!s.sound
  ui.showEval.checked = s.showEval !== false
  if (s.timeControl) ui.timeControl.value = s.timeControl
  if (s.customTc) ui.customTc.value = s.customTc
  if (s.level && [...ui.level.options].some((o) => o.value === String(s.level))) ui.level.value = String(s.level)
  showTimeFields()
  const game = new Chess(record.startFen || DEFAULT_POSITION)
  for (const text of record.moves || []) game.move(coordinateMove(text))
  state.game = game
  state.view = null
  state.hint = null
  state.premove = null
  state.thinking = false
  state.analysis = null
  state.startFen = record.startFen || null
  state.human = record.human === 'b' ? 'b' : 'w'
  state.end = record.end || gameEnd(game)
  state.imported = !!record.imported
  state.givenTags = record.givenTags || null
  state.tc = record.tc || null
  state.level = Number.isInteger(record.level) ? record.level : FULL_STRENGTH
  state.clock = state.tc ? new GameClock(state.tc, record.clock || {}) : null
  startEngine()
  setOrientation(record.orientation === 'b' ? 'b' : 'w')
}

// Another tab keeps its game: this one stops playing (its engine and clocks included) and keeps
// nothing more until the user takes the game over here.
watchOtherTabs(() => {
  if (state.passive) return
  state.passive = true
  state.thinking = false
  state.hinting = false
  state.premove = null
  cancelAnalysis()
  if (state.engine) state.engine.close()
  if (state.clock) state.clock.stop(now())
  ui.otherTab.hidden = false
  refresh()
})

// "Play here": the game as the other tab left it, played on in this one.
ui.takeOver.addEventListener('click', () => {
  const record = loadGame()
  state.passive = false
  ui.otherTab.hidden = true
  state.view = null
  if (record) restore(record)
  else startEngine()
  keep()
  refresh()
  if (!state.end && state.game.turn() !== state.human) engineMove()
})
