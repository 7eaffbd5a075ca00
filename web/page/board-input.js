// The human's moves: by mouse on the board, by keyboard over its squares, and typed.
import {COLOR, INPUT_EVENT_TYPE} from 'cm-chessboard/src/Chessboard.js'
import {legalSan, typedMove} from './typed.js'
import {kingOntoRook, premoveTargets} from './input-moves.js'
import {announce, ui} from './dom.js'
import {humanToMove, premoveAllowed, shownGame, state} from './state.js'
import {afterMove, refresh} from './requests.js'
import {PREMOVE, PREMOVE_TARGET, board, drawArrows, pieceWords, say, showCursor, squareAt} from './board-view.js'
import {askPromotion} from './dialogs.js'
import {setView} from './review.js'
import {editorPlace} from './editor.js'

let premoveJustSet = false  // the board asks to start a new input right after a premove into a piece

function onMoveInput(event) {
  switch (event.type) {
    case INPUT_EVENT_TYPE.moveInputStarted: {
      board.removeLegalMovesMarkers()
      board.removeMarkers(PREMOVE_TARGET)
      if (humanToMove()) {
        const moves = state.game.moves({square: event.squareFrom, verbose: true})
        board.addLegalMovesMarkers(moves)
        return moves.length > 0
      }
      if (premoveAllowed() && !premoveJustSet) {
        const targets = premoveTargets(state.game, event.squareFrom)
        for (const square of targets) board.addMarker(PREMOVE_TARGET, square)
        return targets.length > 0
      }
      return false
    }
    case INPUT_EVENT_TYPE.validateMoveInput: {
      board.removeLegalMovesMarkers()
      board.removeMarkers(PREMOVE_TARGET)
      if (humanToMove()) {
        tryMove(event.squareFrom, event.squareTo)
      } else if (premoveAllowed() && premoveTargets(state.game, event.squareFrom).includes(event.squareTo)) {
        setPremove({from: event.squareFrom, to: event.squareTo})
        premoveJustSet = true
        setTimeout(() => {
          premoveJustSet = false
        })
      }
      // The board does not move the piece itself: it would take no input until its own slide
      // and every slide queued behind it were over, and lose a click made meanwhile. The move
      // is shown by setting the position.
      return false
    }
    case INPUT_EVENT_TYPE.moveInputCanceled:
    case INPUT_EVENT_TYPE.moveInputFinished:
      board.removeLegalMovesMarkers()
      board.removeMarkers(PREMOVE_TARGET)
      return undefined
    default:
      return undefined
  }
}

// ---- premoves --------------------------------------------------------------------------

export function showPremove() {
  board.removeMarkers(PREMOVE)
  if (state.premove) {
    board.addMarker(PREMOVE, state.premove.from)
    board.addMarker(PREMOVE, state.premove.to)
  }
  document.body.dataset.premove = state.premove ? state.premove.from + state.premove.to : ''
}

function setPremove(premove) {
  state.premove = premove
  showPremove()
  announce(`Premove ${premove.from} to ${premove.to}: played after Pellandor's move if it is legal then.`)
}

export function cancelPremove(said = true) {
  if (!state.premove) return
  state.premove = null
  showPremove()
  if (said) announce('Premove cancelled.')
}

// ---- arrows and circles drawn with the right button --------------------------------------

let rightFrom = null
let pointerFocus = false  // the board is being focused by a press of the mouse on it

function annotations() {
  const fen = shownGame().fen()
  if (state.annotations.fen !== fen) state.annotations = {fen, arrows: [], circles: []}
  return state.annotations
}

function toggle(list, item, same) {
  const at = list.findIndex(same)
  if (at >= 0) list.splice(at, 1)
  else list.push(item)
}

ui.board.addEventListener('mousedown', (event) => {
  state.cursorOn = false
  pointerFocus = true
  setTimeout(() => {
    pointerFocus = false
  })
  if (event.button === 2) {
    cancelPremove()
    rightFrom = squareAt(event.clientX, event.clientY)
  } else if (event.button === 0) {
    showCursor()
    const drawn = annotations()
    if (drawn.arrows.length || drawn.circles.length) {
      drawn.arrows = []
      drawn.circles = []
      drawArrows()
    }
  }
})
addEventListener('mouseup', (event) => {
  if (event.button !== 2 || !rightFrom) return
  const from = rightFrom
  rightFrom = null
  const to = squareAt(event.clientX, event.clientY)
  if (!to) return
  const drawn = annotations()
  if (to === from) toggle(drawn.circles, to, (s) => s === to)
  else toggle(drawn.arrows, {from, to}, (a) => a.from === from && a.to === to)
  drawArrows()
})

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
  const castle = kingOntoRook(state.game, from, to)
  if (castle) {
    playHuman({from: castle.from, to: castle.to})
    return true
  }
  const moves = state.game.moves({square: from, verbose: true}).filter((m) => m.to === to)
  if (moves.length === 0) return false
  if (moves.some((m) => m.promotion)) {
    // The piece chosen is played; with none chosen the position stays as it was.
    const promote = (piece) => {
      if (piece) playHuman({from, to, promotion: piece})
      else refresh()
    }
    if (ui.autoQueen.checked) promote('q')
    else askPromotion(from, to, promote)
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

// The arrow keys move the cursor while the board has it: focused otherwise than by a click on it,
// or after Enter or Space. After a click on the board they step through the moves (review).
ui.board.addEventListener('keydown', (event) => {
  if (event.key.startsWith('Arrow') && state.cursorOn) {
    event.preventDefault()
    moveCursor(event.key)
  } else if (event.key === 'Enter' || event.key === ' ') {
    event.preventDefault()
    state.cursorOn = true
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
  if (!pointerFocus) state.cursorOn = true
  showCursor()
  say(`${state.cursor}, ${pieceWords(state.cursor)}`)
})
ui.board.addEventListener('blur', showCursor)

// ---- typed moves -----------------------------------------------------------------------

function playTyped() {
  const text = ui.moveInput.value
  if (state.view !== null) {
    ui.moveError.textContent = 'You are reviewing the game: press End (here or on the board) to return to it first.'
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
  } else if (event.key === 'End' && state.view !== null) {
    // As the message for a move typed while reviewing says.
    setView(null)
    ui.moveError.textContent = ''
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

// Escape drops a premove, wherever the focus is.
document.addEventListener('keydown', (event) => {
  if (event.key === 'Escape' && state.premove) cancelPremove()
})
