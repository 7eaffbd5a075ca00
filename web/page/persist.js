// The game kept in the browser: written after every change, read back at start-up.
import {Chess, DEFAULT_POSITION} from 'chess.js'
import {GameClock} from './clock.js'
import {coordinateMove, gameEnd} from './thinking.js'
import {saveGame} from './storage.js'
import {now, ui} from './dom.js'
import {playedMoves, state} from './state.js'
import {setOrientation} from './board-view.js'
import {startEngine} from './engine-play.js'
import {showTimeFields} from './settings.js'

export function keep() {
  if (!state.ready) return
  saveGame({
    startFen: state.startFen,
    moves: playedMoves(),
    human: state.human,
    end: state.end,
    imported: state.imported,
    tc: state.tc,
    clock: state.clock ? {w: state.clock.remaining('w', now()), b: state.clock.remaining('b', now())} : null,
    orientation: ui.board.dataset.orientation,
    settings: {
      side: ui.side.value, movetime: state.movetime, book: ui.book.checked, autoQueen: ui.autoQueen.checked,
      sound: ui.sound.checked, showEval: ui.showEval.checked, timeControl: ui.timeControl.value,
      customTc: ui.customTc.value,
    },
  })
}

addEventListener('pagehide', keep)
document.addEventListener('visibilitychange', keep)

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
  showTimeFields()
  const game = new Chess(record.startFen || DEFAULT_POSITION)
  for (const text of record.moves || []) game.move(coordinateMove(text))
  state.game = game
  state.startFen = record.startFen || null
  state.human = record.human === 'b' ? 'b' : 'w'
  state.end = record.end || gameEnd(game)
  state.imported = !!record.imported
  state.tc = record.tc || null
  state.clock = state.tc ? new GameClock(state.tc, record.clock || {}) : null
  startEngine()
  setOrientation(record.orientation === 'b' ? 'b' : 'w')
}
