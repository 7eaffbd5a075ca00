// Games and positions in and out: a FEN set up, a PGN imported, the game and the position
// copied.
import {Chess, DEFAULT_POSITION} from 'chess.js'
import {checkFen} from './position.js'
import {showStatus, ui} from './dom.js'
import {shownGame, state} from './state.js'
import {closeEditor} from './editor.js'
import {newGame} from './game.js'

function setUpFromFen() {
  const check = checkFen(ui.fenInput.value)
  if (!check.ok) {
    ui.fenError.replaceChildren()
    if (check.pgn) {
      const button = document.createElement('button')
      button.type = 'button'
      button.className = 'link'
      button.id = 'fen-as-pgn'
      button.textContent = 'Import it as a game'
      button.addEventListener('click', () => {
        ui.pgnInput.value = ui.fenInput.value
        ui.fenInput.value = ''
        ui.fenError.hidden = true
        ui.importPanel.open = true
        importPgn(ui.pgnInput.value)
      })
      ui.fenError.append('This is a game in PGN, not a FEN. ', button)
    } else {
      ui.fenError.textContent = `Not a valid FEN: ${check.error}. Nothing was changed.`
    }
    ui.fenError.hidden = false
    return
  }
  ui.fenError.hidden = true
  // The human plays the side to move of the position.
  state.human = check.fen.split(' ')[1]
  ui.side.value = state.human
  closeEditor()
  newGame(check.fen === DEFAULT_POSITION ? null : check.fen)
}

ui.setFen.addEventListener('click', setUpFromFen)
ui.fenInput.addEventListener('keydown', (event) => {
  if (event.key === 'Enter') setUpFromFen()
})
ui.fenInput.addEventListener('input', () => {
  ui.fenError.hidden = true
})

// A game in PGN: its moves become the game, the user playing the side to move at its end; any
// of its positions can be played on from by reviewing it.
function importPgn(text) {
  const game = new Chess()
  try {
    game.loadPgn(text)
  } catch (error) {
    ui.pgnError.textContent = `The PGN cannot be read: ${String(error.message || error).replace(/\.$/, '')}. Nothing was changed.`
    ui.pgnError.hidden = false
    return false
  }
  const headers = game.getHeaders()
  let startFen = headers.FEN || null
  if (startFen) {
    const check = checkFen(startFen)
    if (!check.ok) {
      ui.pgnError.textContent = `The PGN's FEN is not valid: ${check.error}. Nothing was changed.`
      ui.pgnError.hidden = false
      return false
    }
    startFen = check.fen === DEFAULT_POSITION ? null : check.fen
  }
  // The game again, without its comments and headers.
  const replay = new Chess(startFen || DEFAULT_POSITION)
  for (const move of game.history({verbose: true})) replay.move(move)
  state.human = replay.turn()
  ui.side.value = state.human
  closeEditor()
  newGame(startFen, replay)
  ui.pgnError.hidden = true
  showStatus(`Imported ${replay.history().length} moves. ${state.end ? '' : 'Your move; or review the game and play on from any of its moves.'}`)
  return true
}

ui.importPgn.addEventListener('click', () => importPgn(ui.pgnInput.value))
ui.pgnFile.addEventListener('change', async () => {
  const file = ui.pgnFile.files[0]
  if (!file) return
  const text = await file.text()
  ui.pgnInput.value = text
  importPgn(text)
  ui.pgnFile.value = ''
})

function pgnText() {
  const game = new Chess()
  if (state.startFen) game.load(state.startFen)
  for (const move of state.game.history({verbose: true})) game.move(move)
  const date = new Date()
  const pad = (n) => String(n).padStart(2, '0')
  game.setHeader('Event', 'Game against Pellandor')
  game.setHeader('Site', 'Web browser')
  game.setHeader('Date', `${date.getFullYear()}.${pad(date.getMonth() + 1)}.${pad(date.getDate())}`)
  game.setHeader('White', state.human === 'w' ? 'You' : 'Pellandor')
  game.setHeader('Black', state.human === 'b' ? 'You' : 'Pellandor')
  game.setHeader('Result', state.end ? state.end.result : '*')
  if (state.tc) game.setHeader('TimeControl', `${state.tc.baseMs / 1000}+${state.tc.incMs / 1000}`)
  return game.pgn()
}

// Copies to the clipboard; the text is also shown to copy by hand, which is all there is when
// the browser refuses the clipboard.
async function exportText(text, what) {
  ui.exportText.value = text
  ui.exportText.hidden = false
  ui.exportText.dataset.kind = what
  try {
    await navigator.clipboard.writeText(text)
    ui.copyNote.textContent = `${what} copied to the clipboard.`
  } catch {
    ui.copyNote.textContent = `The clipboard is not available: copy the ${what} from the box below.`
    ui.exportText.focus()
    ui.exportText.select()
  }
}

ui.copyPgn.addEventListener('click', () => exportText(pgnText(), 'PGN'))
ui.copyFen.addEventListener('click', () => exportText(shownGame().fen(), 'FEN'))
