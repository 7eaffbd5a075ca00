// The page: a game against Pellandor on a cm-chessboard board, the rules kept by chess.js and
// the engine in a Web Worker. Each concern has a module of its own; this one starts the page.
import {OpeningIndex, parseOpenings} from './openings.js'
import {ui} from './dom.js'
import {state} from './state.js'
import {flipBoard} from './board-view.js'
import './board-input.js'
import './dialogs.js'
import {askHint, engineMove, log} from './engine-play.js'
import './clock-view.js'
import './review.js'
import {openLink} from './files.js'
import {buildPalette} from './editor.js'
import {keep, restore} from './persist.js'
import {loadGame} from './storage.js'
import {showTimeFields} from './settings.js'
import {newGame, refresh} from './game.js'

const OPENINGS_URL = 'openings/eco.pgn'

ui.flip.addEventListener('click', () => {
  flipBoard()
  keep()
})
ui.hint.addEventListener('click', askHint)

// The opening names, read once the engine has started (they are not needed before a move).
async function loadOpenings() {
  try {
    const response = await fetch(OPENINGS_URL)
    if (!response.ok) throw new Error(`${response.status} ${response.statusText}`)
    state.openings = new OpeningIndex(parseOpenings(await response.text()))
    refresh()
  } catch (error) {
    log(`opening names not available (${error.message})`)
  }
}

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
openLink(location.hash)
state.engineReady.catch(() => {}).finally(loadOpenings)

if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  navigator.serviceWorker.register('sw.js').catch((error) => log(`offline use not available (${error.message})`))
}
