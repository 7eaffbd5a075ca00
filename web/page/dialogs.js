// Dialogs: the choice of the piece a pawn promotes to.
import {showStatus, ui} from './dom.js'
import {state} from './state.js'
import {playHuman} from './board-input.js'
import {refresh} from './game.js'

export function askPromotion(from, to) {
  state.promotion = {from, to}
  const color = state.game.turn()
  for (const button of ui.promotion.querySelectorAll('button[data-piece]')) {
    const piece = button.dataset.piece
    if (piece) {
      button.innerHTML = `<svg viewBox="0 0 40 40" aria-hidden="true"><use href="#${color}${piece}"/></svg>`
    }
  }
  ui.promotion.hidden = false
  ui.promotion.querySelector('button[data-piece="q"]').focus()
  showStatus('Choose the piece to promote to.')
  document.body.dataset.state = 'promotion'
}

function closePromotion(piece) {
  if (!state.promotion) return
  const {from, to} = state.promotion
  state.promotion = null
  ui.promotion.hidden = true
  ui.board.focus()
  if (piece) playHuman({from, to, promotion: piece})
  else refresh()
}

export function hidePromotion() {
  state.promotion = null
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
    closePromotion('')
  } else if (event.key === 'Tab') {
    const buttons = [...ui.promotion.querySelectorAll('button')]
    const at = buttons.indexOf(document.activeElement)
    const next = (at + (event.shiftKey ? -1 : 1) + buttons.length) % buttons.length
    event.preventDefault()
    buttons[next].focus()
  }
})
