// The game kept in the browser: written after every change, and as the tab is hidden or goes
// (resume.js reads it back).
import {saveGame} from './storage.js'
import {now, ui} from './dom.js'
import {playedMoves, state} from './state.js'

export function keep(closing = false) {
  if (!state.ready || state.passive) return
  saveGame({
    startFen: state.startFen,
    moves: playedMoves(),
    human: state.human,
    end: state.end,
    imported: state.imported,
    givenTags: state.givenTags,
    tc: state.tc,
    level: state.level,
    clock: state.clock ? {w: state.clock.remaining('w', now()), b: state.clock.remaining('b', now())} : null,
    orientation: ui.board.dataset.orientation,
    settings: {
      side: ui.side.value, movetime: state.movetime, book: ui.book.checked, autoQueen: ui.autoQueen.checked,
      sound: ui.sound.checked, showEval: ui.showEval.checked, timeControl: ui.timeControl.value,
      customTc: ui.customTc.value, level: ui.level.value,
    },
  }, closing)
}

// The saves as the tab is hidden or goes (a reload too) keep the clocks; they take the game from
// no other tab.
addEventListener('pagehide', () => keep(true))
document.addEventListener('visibilitychange', () => keep(document.visibilityState === 'hidden'))
