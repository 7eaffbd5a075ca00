// The board editor: pieces placed on squares by click or keyboard, the side to move, and a game
// started from the position made.
import {POINTER_EVENTS} from 'cm-chessboard/src/Chessboard.js'
import {Chess, DEFAULT_POSITION} from 'chess.js'
import {checkFen} from './position.js'
import {NAMES, PIECE_NAMES, ui} from './dom.js'
import {gameAt, state} from './state.js'
import {newGame, refresh} from './requests.js'
import {CHECK, LAST_MOVE, board, pieceWords, say, showCursor} from './board-view.js'
import {mayDropGame} from './dialogs.js'

const PALETTE = ['wk', 'wq', 'wr', 'wb', 'wn', 'wp', 'bk', 'bq', 'br', 'bb', 'bn', 'bp', '']

export function buildPalette() {
  for (const piece of PALETTE) {
    const button = document.createElement('button')
    button.type = 'button'
    button.setAttribute('role', 'radio')
    button.dataset.piece = piece
    const name = piece ? `${NAMES[piece[0]]} ${PIECE_NAMES[piece[1]]}` : 'Clear a square'
    button.setAttribute('aria-label', name)
    button.title = name
    button.innerHTML = piece ? `<svg viewBox="0 0 40 40" aria-hidden="true"><use href="#${piece}"/></svg>` : '✕'
    ui.palette.appendChild(button)
  }
  selectPalette('wq')
}

function selectPalette(piece) {
  if (state.editing) state.editing.piece = piece
  for (const button of ui.palette.querySelectorAll('button')) {
    const on = button.dataset.piece === piece
    button.setAttribute('aria-checked', String(on))
    button.tabIndex = on ? 0 : -1
  }
}

ui.palette.addEventListener('click', (event) => {
  const button = event.target.closest('button[data-piece]')
  if (button) selectPalette(button.dataset.piece)
})
ui.palette.addEventListener('keydown', (event) => {
  const step = {ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1}[event.key]
  if (!step) return
  event.preventDefault()
  const at = PALETTE.indexOf(state.editing?.piece ?? 'wq')
  const piece = PALETTE[(at + step + PALETTE.length) % PALETTE.length]
  selectPalette(piece)
  ui.palette.querySelector(`button[data-piece="${piece}"]`).focus({preventScroll: true})
})

function editorPlacement() {
  const ranks = []
  for (let rank = 8; rank >= 1; rank--) {
    let text = ''
    let empty = 0
    for (let file = 0; file < 8; file++) {
      const piece = state.editing.pieces[String.fromCharCode(97 + file) + rank]
      if (!piece) {
        empty++
        continue
      }
      if (empty) text += empty
      empty = 0
      text += piece[0] === 'w' ? piece[1].toUpperCase() : piece[1]
    }
    ranks.push(text + (empty ? empty : ''))
  }
  return ranks.join('/')
}

function editorFen() {
  const p = state.editing.pieces
  const has = (square, piece) => p[square] === piece
  let castling = ''
  if (has('e1', 'wk') && has('h1', 'wr')) castling += 'K'
  if (has('e1', 'wk') && has('a1', 'wr')) castling += 'Q'
  if (has('e8', 'bk') && has('h8', 'br')) castling += 'k'
  if (has('e8', 'bk') && has('a8', 'br')) castling += 'q'
  return `${editorPlacement()} ${ui.editorTurn.value} ${castling || '-'} - 0 1`
}

function editorShow() {
  board.setPosition(editorPlacement())
  board.removeMarkers(LAST_MOVE)
  board.removeMarkers(CHECK)
  showCursor()
}

export function editorPlace(square) {
  const {pieces, piece} = state.editing
  if (!piece || pieces[square] === piece) delete pieces[square]
  else pieces[square] = piece
  editorShow()
  say(`${square}: ${pieceWords(square)}`)
}

function openEditor() {
  if (state.editing) return
  const game = state.view === null ? state.game : gameAt(state.view)
  const pieces = {}
  for (const row of game.board()) for (const p of row) if (p) pieces[p.square] = p.color + p.type
  state.editing = {pieces, piece: 'wq'}
  selectPalette('wq')
  ui.editorTurn.value = game.turn()
  ui.editor.hidden = false
  ui.editorError.hidden = true
  board.removeLegalMovesMarkers()
  board.enableSquareSelect(POINTER_EVENTS.pointerdown, (event) => {
    if (state.editing && event.square) editorPlace(event.square)
  })
  refresh()
  editorShow()
  ui.palette.querySelector('button[aria-checked="true"]').focus({preventScroll: true})
}

export function closeEditor() {
  if (!state.editing) return
  state.editing = null
  ui.editor.hidden = true
  board.disableSquareSelect(POINTER_EVENTS.pointerdown)
}

ui.editBoard.addEventListener('click', openEditor)
ui.editorCancel.addEventListener('click', () => {
  closeEditor()
  refresh()
})
ui.editorClear.addEventListener('click', () => {
  state.editing.pieces = {}
  editorShow()
})
ui.editorInitial.addEventListener('click', () => {
  const pieces = {}
  for (const row of new Chess().board()) for (const p of row) if (p) pieces[p.square] = p.color + p.type
  state.editing.pieces = pieces
  ui.editorTurn.value = 'w'
  editorShow()
})
ui.editorStart.addEventListener('click', async () => {
  const check = checkFen(editorFen())
  if (!check.ok) {
    ui.editorError.textContent = `This position cannot be played: ${check.error}.`
    ui.editorError.hidden = false
    return
  }
  if (!(await mayDropGame('Play this position')) || !state.editing) return
  const turn = check.fen.split(' ')[1]
  state.human = ui.editorEngineFirst.checked ? (turn === 'w' ? 'b' : 'w') : turn
  ui.side.value = state.human
  closeEditor()
  newGame(check.fen === DEFAULT_POSITION ? null : check.fen)
})
