// Dialogs: a question before the game in progress is thrown away, and the choice of the piece a
// pawn promotes to.
import {showStatus, ui} from './dom.js'
import {inProgress, state} from './state.js'

let answer = null  // resolves the question open
let promoted = null  // takes the piece chosen for the promotion open, '' for none

// Asks `question` in a modal dialog; resolves with true for yes. Escape or No answers no.
export function ask(question, yes = 'Yes', no = 'No') {
  if (answer) answer(false)
  ui.confirmText.textContent = question
  ui.confirmYes.textContent = yes
  ui.confirmNo.textContent = no
  ui.confirm.showModal()
  ui.confirmNo.focus()
  return new Promise((resolve) => {
    answer = resolve
  })
}

function close(value) {
  const resolve = answer
  answer = null
  if (ui.confirm.open) ui.confirm.close()
  if (resolve) resolve(value)
}

ui.confirmYes.addEventListener('click', () => close(true))
ui.confirmNo.addEventListener('click', () => close(false))
// Escape closes the dialog by itself.
ui.confirm.addEventListener('close', () => close(false))

// True when there is no game in progress, or the user agrees to drop it for `what`.
export async function mayDropGame(what) {
  if (!inProgress() || state.passive) return true
  return ask(`${what}? The game in progress will be lost.`, what, 'Keep playing')
}

// The choice of the piece for the pawn moving `from` `to`; `then` gets the piece, or '' when the
// choice is cancelled.
export function askPromotion(from, to, then) {
  state.promotion = {from, to}
  promoted = then
  const color = state.game.turn()
  for (const button of ui.promotion.querySelectorAll('button[data-piece]')) {
    const piece = button.dataset.piece
    if (piece) {
      button.innerHTML = `<svg viewBox="0 0 40 40" aria-hidden="true"><use href="#${color}${piece}"/></svg>`
    }
  }
  ui.promotion.hidden = false
  const queen = ui.promotion.querySelector('button[data-piece="q"]')
  queen.focus()
  // A click on the board gives the board the focus once its handlers are done: take it back.
  setTimeout(() => {
    if (state.promotion && !ui.promotion.contains(document.activeElement)) queen.focus()
  })
  showStatus('Choose the piece to promote to.')
  document.body.dataset.state = 'promotion'
}

function closePromotion(piece) {
  if (!state.promotion) return
  const then = promoted
  state.promotion = null
  promoted = null
  ui.promotion.hidden = true
  ui.board.focus()
  then(piece)
}

export function hidePromotion() {
  state.promotion = null
  promoted = null
  ui.promotion.hidden = true
}

ui.promotion.addEventListener('click', (event) => {
  const button = event.target.closest('button[data-piece]')
  if (button) closePromotion(button.dataset.piece)
})

// The dialog keeps the focus: Tab goes round its buttons, Escape cancels.
ui.promotion.addEventListener('keydown', (event) => {
  if (event.key === 'Escape') {
    event.preventDefault()
    event.stopPropagation()
    closePromotion('')
  } else if (event.key === 'Tab') {
    const buttons = [...ui.promotion.querySelectorAll('button')]
    const at = buttons.indexOf(document.activeElement)
    const next = (at + (event.shiftKey ? -1 : 1) + buttons.length) % buttons.length
    event.preventDefault()
    buttons[next].focus()
  }
})

// Escape cancels the choice wherever the focus went.
document.addEventListener('keydown', (event) => {
  if (event.key === 'Escape' && state.promotion) {
    event.preventDefault()
    closePromotion('')
  }
})
