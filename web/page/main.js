// The page: a game against Pellandor on a cm-chessboard board, the rules kept by chess.js and
// the engine in a Web Worker. Each concern has a module of its own; this one starts the page.
import {ui} from './dom.js'
import {state} from './state.js'
import {flipBoard} from './board-view.js'
import './board-input.js'
import './dialogs.js'
import {askHint, engineMove, log} from './engine-play.js'
import './clock-view.js'
import './review.js'
import './files.js'
import {buildPalette} from './editor.js'
import {keep, restore} from './persist.js'
import {loadGame} from './storage.js'
import {showTimeFields} from './settings.js'
import {newGame, refresh} from './game.js'

ui.flip.addEventListener('click', () => {
  flipBoard()
  keep()
})
ui.hint.addEventListener('click', askHint)

buildPalette()
const saved = loadGame()
let restored = false
if (saved) {
  try {
    restore(saved)
    restored = true
  } catch (error) {
    log(`the saved game could not be restored (${error.message})`)
  }
}
state.ready = true
if (restored) {
  refresh()
  if (!state.end && state.game.turn() !== state.human) engineMove()
} else {
  showTimeFields()
  newGame(null)
}

if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  navigator.serviceWorker.register('sw.js').catch((error) => log(`offline use not available (${error.message})`))
}
