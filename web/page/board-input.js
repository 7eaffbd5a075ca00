// The human's moves: by mouse on the board, by keyboard over its squares, and typed.
import {COLOR, INPUT_EVENT_TYPE} from 'cm-chessboard/src/Chessboard.js'
import {legalSan, typedMove} from './typed.js'
import {NAMES, PIECE_NAMES, ui} from './dom.js'
import {humanToMove, state} from './state.js'
import {CURSOR, PICKED, board} from './board-view.js'
import {askPromotion} from './dialogs.js'
import {editorPlace} from './editor.js'
import {afterMove, refresh} from './game.js'

function onMoveInput(event) {
  switch (event.type) {
    case INPUT_EVENT_TYPE.moveInputStarted: {
      if (!humanToMove()) return false
      const moves = state.game.moves({square: event.squareFrom, verbose: true})
      board.removeLegalMovesMarkers()
      board.addLegalMovesMarkers(moves)
      return moves.length > 0
    }
    case INPUT_EVENT_TYPE.validateMoveInput: {
      board.removeLegalMovesMarkers()
      if (humanToMove()) tryMove(event.squareFrom, event.squareTo)
      // The board does not move the piece itself: it would take no input until its own slide
      // and every slide queued behind it were over, and lose a click made meanwhile. The move
      // is shown by setting the position.
      return false
    }
    case INPUT_EVENT_TYPE.moveInputCanceled:
    case INPUT_EVENT_TYPE.moveInputFinished:
      board.removeLegalMovesMarkers()
      return undefined
    default:
      return undefined
  }
}

// The board takes input for `color` ('w', 'b' or null for none).
export function takeInput(color) {
  if (color === state.inputColor) return
  if (state.inputColor) board.disableMoveInput()
  if (color) board.enableMoveInput(onMoveInput, color === 'w' ? COLOR.white : COLOR.black)
  state.inputColor = color
}

// A move of the human from square to square, by mouse or keyboard: played, or the promotion
// asked for; false when it is not legal.
export function tryMove(from, to) {
  const moves = state.game.moves({square: from, verbose: true}).filter((m) => m.to === to)
  if (moves.length === 0) return false
  if (moves.some((m) => m.promotion)) {
    if (ui.autoQueen.checked) playHuman({from, to, promotion: 'q'})
    else askPromotion(from, to)
    return true
  }
  playHuman({from, to})
  return true
}

// The move is made on the game at once (so no second input is taken for this turn) and shown
// once the board has finished its own handling of the input.
export function playHuman(move) {
  let played
  try {
    played = state.game.move(move)
  } catch {
    setTimeout(refresh)
    return null
  }
  state.picked = null
  setTimeout(() => afterMove(played, false))
  return played
}

// ---- the board by keyboard -------------------------------------------------------------

export function pieceWords(square) {
  const piece = boardPiece(square)
  return piece ? `${NAMES[piece[0]].toLowerCase()} ${PIECE_NAMES[piece[1]]}` : 'empty'
}

function boardPiece(square) {
  if (state.editing) return state.editing.pieces[square] || null
  return board.getPiece(square) || null
}

export function showCursor() {
  board.removeMarkers(CURSOR)
  board.removeMarkers(PICKED)
  // The cursor only for the keyboard, not on a board focused by a click.
  if (document.activeElement === ui.board && ui.board.matches(':focus-visible')) board.addMarker(CURSOR, state.cursor)
  if (state.picked) board.addMarker(PICKED, state.picked)
}

export function say(text) {
  ui.boardCursor.textContent = text
}

function moveCursor(key) {
  const white = ui.board.dataset.orientation !== 'b'
  let file = state.cursor.charCodeAt(0) - 97
  let rank = Number(state.cursor[1]) - 1
  const step = {ArrowUp: [0, 1], ArrowDown: [0, -1], ArrowLeft: [-1, 0], ArrowRight: [1, 0]}[key]
  file += white ? step[0] : -step[0]
  rank += white ? step[1] : -step[1]
  if (file < 0 || file > 7 || rank < 0 || rank > 7) return
  state.cursor = String.fromCharCode(97 + file) + (rank + 1)
  showCursor()
  say(`${state.cursor}, ${pieceWords(state.cursor)}${state.picked ? `; ${state.picked} picked up` : ''}`)
}

function activateSquare(square) {
  if (state.editing) {
    editorPlace(square)
    return
  }
  if (!humanToMove()) {
    say(state.view !== null ? 'You are reviewing the game; End returns to it.' : 'It is not your move.')
    return
  }
  if (!state.picked) {
    const moves = state.game.moves({square, verbose: true})
    if (moves.length === 0) {
      say(`${square}: no move from here.`)
      return
    }
    state.picked = square
    board.removeLegalMovesMarkers()
    board.addLegalMovesMarkers(moves)
    showCursor()
    say(`${pieceWords(square)} on ${square} picked up; it can go to ${[...new Set(moves.map((m) => m.to))].join(', ')}.`)
    return
  }
  const from = state.picked
  state.picked = null
  board.removeLegalMovesMarkers()
  showCursor()
  if (square === from) {
    say(`${pieceWords(square)} put back on ${square}.`)
    return
  }
  if (!tryMove(from, square)) say(`${from} to ${square} is not a legal move.`)
}

// A piece picked up by keyboard is let go of when the human can no longer move.
export function dropPicked() {
  if (!humanToMove() && state.picked) {
    state.picked = null
    board.removeLegalMovesMarkers()
  }
}

ui.board.addEventListener('keydown', (event) => {
  if (event.key.startsWith('Arrow')) {
    event.preventDefault()
    moveCursor(event.key)
  } else if (event.key === 'Enter' || event.key === ' ') {
    event.preventDefault()
    activateSquare(state.cursor)
  } else if (event.key === 'Escape' && state.picked) {
    event.preventDefault()
    state.picked = null
    board.removeLegalMovesMarkers()
    showCursor()
    say('Nothing picked up.')
  }
})
ui.board.addEventListener('focus', () => {
  showCursor()
  say(`${state.cursor}, ${pieceWords(state.cursor)}`)
})
ui.board.addEventListener('blur', showCursor)

// ---- typed moves -----------------------------------------------------------------------

function playTyped() {
  const text = ui.moveInput.value
  if (state.view !== null) {
    ui.moveError.textContent = 'You are reviewing the game: press End to return to it first.'
    return
  }
  if (!humanToMove()) {
    ui.moveError.textContent = state.end ? 'The game is over.' : 'It is not your move.'
    return
  }
  const found = typedMove(state.game, text)
  if (found.error) {
    ui.moveError.textContent = found.error
    ui.moveInput.setAttribute('aria-invalid', 'true')
    return
  }
  ui.moveError.textContent = ''
  ui.moveInput.removeAttribute('aria-invalid')
  ui.moveInput.value = ''
  const {from, to, promotion} = found.move
  playHuman(promotion ? {from, to, promotion} : {from, to})
}

ui.playMove.addEventListener('click', playTyped)
ui.moveInput.addEventListener('keydown', (event) => {
  if (event.key === 'Enter') {
    event.preventDefault()
    playTyped()
  }
})
ui.moveInput.addEventListener('input', () => {
  ui.moveError.textContent = ''
  ui.moveInput.removeAttribute('aria-invalid')
})

export function showLegalMoves() {
  const moves = humanToMove() ? legalSan(state.game) : []
  const options = moves.map((san) => {
    const option = document.createElement('option')
    option.value = san
    return option
  })
  ui.legalMoves.replaceChildren(...options)
}
