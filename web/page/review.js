// Going through the game: the move list, the review buttons and keys, and playing on from a
// position viewed.
import {Chess, DEFAULT_POSITION} from 'chess.js'
import {moveText, gameEnd} from './thinking.js'
import {now, ui} from './dom.js'
import {gameAt, state} from './state.js'
import {setOrientation} from './board-view.js'
import {engineMove, stopThinking} from './engine-play.js'
import {clearThinking} from './thinking-view.js'
import {refresh} from './game.js'

export function setView(ply) {
  const n = state.game.history().length
  if (state.editing) return
  state.view = ply === null || ply >= n ? null : Math.max(0, ply)
  if (state.picked) state.picked = null
  refresh()
}

function viewed() {
  return state.view === null ? state.game.history().length : state.view
}

export function showMoves(history) {
  ui.moves.replaceChildren()
  let number = new Chess(state.startFen || DEFAULT_POSITION).moveNumber()
  let item = null
  let current = null
  history.forEach((move, i) => {
    if (move.color === 'w' || i === 0) {
      item = document.createElement('li')
      const label = document.createElement('span')
      label.className = 'number'
      label.textContent = `${number}.`
      item.appendChild(label)
      ui.moves.appendChild(item)
      if (move.color === 'b') {
        const gap = document.createElement('span')
        gap.className = 'move gap'
        gap.textContent = '…'
        item.appendChild(gap)
      }
    }
    const button = document.createElement('button')
    button.type = 'button'
    button.className = 'move'
    button.textContent = move.san
    button.dataset.move = moveText(move)
    button.dataset.ply = String(i + 1)
    if ((state.view === null ? history.length : state.view) === i + 1) {
      button.setAttribute('aria-current', 'step')
      current = button
    }
    item.appendChild(button)
    if (move.color === 'b') number++
  })
  if (state.view === null) ui.moves.scrollTop = ui.moves.scrollHeight
  else if (current) current.scrollIntoView({block: 'nearest'})
}

ui.moves.addEventListener('click', (event) => {
  const button = event.target.closest('button[data-ply]')
  if (button) setView(Number(button.dataset.ply))
})
ui.reviewFirst.addEventListener('click', () => setView(0))
ui.reviewBack.addEventListener('click', () => setView(viewed() - 1))
ui.reviewForward.addEventListener('click', () => setView(viewed() + 1))
ui.reviewLast.addEventListener('click', () => setView(null))

document.addEventListener('keydown', (event) => {
  const target = event.target
  // On the board the arrow keys move its cursor; Home and End still review.
  if (target === ui.board && event.key.startsWith('Arrow')) return
  if (target.closest?.('input, textarea, select, #promotion, [role="radiogroup"]')) return
  if (event.altKey || event.ctrlKey || event.metaKey) return
  const to = {ArrowLeft: viewed() - 1, ArrowRight: viewed() + 1, Home: 0, End: null}
  if (!(event.key in to)) return
  event.preventDefault()
  setView(to[event.key])
})

// Plays on from the position viewed: the moves after it are dropped.
ui.playFromHere.addEventListener('click', () => {
  if (state.view === null) return
  if (!confirm('Play on from this position? The moves after it will be dropped.')) return
  stopThinking()
  const ply = state.view
  const game = gameAt(ply)
  state.game = game
  state.view = null
  state.end = gameEnd(game)
  state.hint = null
  if (state.imported) state.human = game.turn()
  if (state.clock && !state.end) state.clock.start(game.turn(), now())
  clearThinking()
  setOrientation(state.human)
  refresh()
  if (!state.end && game.turn() !== state.human) engineMove()
})
