// The page: a game against Pellandor on a cm-chessboard board, the rules kept by chess.js and
// the engine in a Web Worker. Each concern has a module of its own, and a module imports only
// those below it: what the lower ones ask of the game's course (requests.js) is handed to
// game.js here. This one connects them and starts the page.
import {OpeningIndex, parseOpenings} from './openings.js'
import {loadGame} from './storage.js'
import {ui} from './dom.js'
import {state} from './state.js'
import {handleRequests} from './requests.js'
import {keep} from './persist.js'
import {flipBoard} from './board-view.js'
import {showTimeFields} from './settings.js'
import {askHint, engineMove, log} from './engine-play.js'
import {buildPalette} from './editor.js'
import {afterMove, newGame, refresh} from './game.js'
import {restore} from './resume.js'
import {openLink} from './files.js'

const OPENINGS_URL = 'openings/eco.pgn'

handleRequests({refresh, afterMove, newGame})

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
