// The board as drawn: the position with its markers, the keyboard's cursor and what stands on a
// square in words, the arrows over it, the pieces each side has taken, and which side is at the
// bottom.
import {Chessboard, COLOR, FEN, BORDER_TYPE} from 'cm-chessboard/src/Chessboard.js'
import {Markers, MARKER_TYPE} from 'cm-chessboard/src/extensions/markers/Markers.js'
import {coordinateMove} from './thinking.js'
import {NAMES, PIECE_NAMES, ui} from './dom.js'
import {currentAnalysis, kingSquare, shownGame, shownPly, state} from './state.js'
import {refresh} from './requests.js'
import {showClocks} from './clock-view.js'

const SVG = 'http://www.w3.org/2000/svg'

export const LAST_MOVE = {class: 'marker-last-move', slice: 'markerSquare'}
export const CHECK = {class: 'marker-check', slice: 'markerCheck'}
const CURSOR = {class: 'marker-cursor', slice: 'markerFrame'}
const PICKED = {class: 'marker-picked', slice: 'markerSquare'}
export const PREMOVE = {class: 'marker-premove', slice: 'markerSquare'}
export const PREMOVE_TARGET = {class: 'marker-premove-target', slice: 'markerDot'}
const VALUES = {p: 1, n: 3, b: 3, r: 5, q: 9, k: 0}

export const board = new Chessboard(ui.board, {
  position: FEN.start,
  assetsUrl: 'assets/',
  style: {
    cssClass: 'default',
    borderType: BORDER_TYPE.frame,
    pieces: {file: 'pieces.svg'},
    animationDuration: 180,
  },
  extensions: [{class: Markers, props: {autoMarkers: MARKER_TYPE.frame, sprite: 'markers.svg'}}],
})
ui.board.querySelector('svg').setAttribute('aria-label', 'The position; the square under the keyboard cursor is described below')

// The position `shown` on the board, with its last move and a king in check marked.
export function showPosition(shown, shownHistory, animated) {
  board.setPosition(shown.fen(), animated)
  board.removeMarkers(LAST_MOVE)
  board.removeMarkers(CHECK)
  const last = shownHistory[shownHistory.length - 1]
  if (last) {
    board.addMarker(LAST_MOVE, last.from)
    board.addMarker(LAST_MOVE, last.to)
  }
  if (shown.inCheck()) board.addMarker(CHECK, kingSquare(shown, shown.turn()))
}

// The square under a point of the window, or null.
export function squareAt(x, y) {
  for (const rect of ui.board.querySelectorAll('rect[data-square]')) {
    const box = rect.getBoundingClientRect()
    if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) return rect.dataset.square
  }
  return null
}

// ---- the keyboard's cursor -------------------------------------------------------------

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
  if (document.activeElement === ui.board && state.cursorOn) board.addMarker(CURSOR, state.cursor)
  if (state.picked) board.addMarker(PICKED, state.picked)
}

// What the cursor is on, or what was done there, for screen readers.
export function say(text) {
  ui.boardCursor.textContent = text
}

// ---- arrows and circles ----------------------------------------------------------------

function squareCentre(square) {
  const rect = ui.board.querySelector(`rect[data-square="${square}"]`)
  if (!rect) return null
  const box = rect.getBoundingClientRect()
  const frame = ui.frame.getBoundingClientRect()
  return {x: box.left - frame.left + box.width / 2, y: box.top - frame.top + box.height / 2, size: box.width}
}

// The best move of the analysis in the position viewed.
function bestArrow() {
  const analysis = currentAnalysis()
  if (!analysis) return null
  const evaluation = analysis.evals[shownPly()]
  return evaluation?.best ? coordinateMove(evaluation.best) : null
}

// Arrows over the board: the hint, the first move of the engine's line while it thinks, the
// analysis's best move in the position reviewed, and the arrows and circles the user drew.
export function drawArrows() {
  const svg = ui.arrows
  svg.replaceChildren()
  const frame = ui.frame.getBoundingClientRect()
  svg.setAttribute('viewBox', `0 0 ${frame.width} ${frame.height}`)
  if (state.editing) return
  const arrows = []
  if (state.view === null && state.hint) arrows.push({...state.hint, kind: 'hint'})
  if (state.view === null && state.pvArrow && state.thinking) arrows.push({...state.pvArrow, kind: 'pv'})
  const best = bestArrow()
  if (best) arrows.push({...best, kind: 'best'})
  const drawn = state.annotations.fen === shownGame().fen() ? state.annotations : {arrows: [], circles: []}
  for (const arrow of drawn.arrows) arrows.push({...arrow, kind: 'user'})
  for (const square of drawn.circles) {
    const c = squareCentre(square)
    if (!c) continue
    const circle = document.createElementNS(SVG, 'circle')
    circle.setAttribute('class', 'circle circle-user')
    circle.setAttribute('cx', String(c.x))
    circle.setAttribute('cy', String(c.y))
    circle.setAttribute('r', String(c.size * 0.44))
    circle.setAttribute('stroke-width', String(c.size * 0.07))
    circle.dataset.square = square
    svg.appendChild(circle)
  }
  for (const {from, to, kind} of arrows) {
    const a = squareCentre(from)
    const b = squareCentre(to)
    if (!a || !b) continue
    const dx = b.x - a.x
    const dy = b.y - a.y
    const length = Math.hypot(dx, dy)
    const ux = dx / length
    const uy = dy / length
    const head = a.size * 0.38
    const width = a.size * 0.14
    const tipX = b.x - ux * a.size * 0.15
    const tipY = b.y - uy * a.size * 0.15
    const baseX = tipX - ux * head
    const baseY = tipY - uy * head
    const g = document.createElementNS(SVG, 'g')
    g.setAttribute('class', `arrow arrow-${kind}`)
    g.dataset.from = from
    g.dataset.to = to
    const line = document.createElementNS(SVG, 'line')
    line.setAttribute('x1', String(a.x))
    line.setAttribute('y1', String(a.y))
    line.setAttribute('x2', String(baseX))
    line.setAttribute('y2', String(baseY))
    line.setAttribute('stroke-width', String(width))
    const tip = document.createElementNS(SVG, 'polygon')
    const px = -uy * head * 0.6
    const py = ux * head * 0.6
    tip.setAttribute('points', `${tipX},${tipY} ${baseX + px},${baseY + py} ${baseX - px},${baseY - py}`)
    g.append(line, tip)
    svg.appendChild(g)
  }
}

// The pieces each side has taken in the game, beside its clock, and its lead in material.
export function showCaptured(game, history) {
  const taken = {w: [], b: []}
  for (const move of history) if (move.captured) taken[move.color].push(move.captured)
  const material = {w: 0, b: 0}
  for (const row of game.board()) for (const piece of row) if (piece) material[piece.color] += VALUES[piece.type]
  const bottom = ui.board.dataset.orientation === 'b' ? 'b' : 'w'
  for (const [color, element] of [[bottom, ui.capturedBottom], [bottom === 'w' ? 'b' : 'w', ui.capturedTop]]) {
    const other = color === 'w' ? 'b' : 'w'
    const parts = []
    const names = []
    for (const type of ['q', 'r', 'b', 'n', 'p']) {
      const n = taken[color].filter((t) => t === type).length
      for (let i = 0; i < n; i++) parts.push(`<svg viewBox="0 0 40 40" aria-hidden="true"><use href="#${other}${type}"/></svg>`)
      if (n) names.push(`${n} ${PIECE_NAMES[type]}${n > 1 ? 's' : ''}`)
    }
    const lead = material[color] - material[other]
    element.innerHTML = `<span class="visually-hidden">${NAMES[color]} has taken ${names.join(', ') || 'nothing'}</span>` +
      parts.join('') + (lead > 0 ? `<span class="lead" title="Ahead in material, counted in pawns">+${lead} in material</span>` : '')
    element.dataset.taken = names.join(', ')
    element.dataset.lead = String(lead)
  }
}

// The board takes one turn at a time: turns asked for meanwhile wait for it.
let turning = Promise.resolve()

export function setOrientation(color) {
  const target = color === 'w' ? COLOR.white : COLOR.black
  ui.board.dataset.orientation = color
  turning = turning.then(() => {
    if (board.getOrientation() !== target) return board.setOrientation(target)
    return undefined
  }).then(() => {
    // White's share of the bar grows from White's side of the board.
    ui.evalBar.classList.toggle('flipped', color === 'b')
    drawArrows()
    showClocks()
    refresh()
  })
}

export function flipBoard() {
  setOrientation(ui.board.dataset.orientation === 'w' ? 'b' : 'w')
}

addEventListener('resize', drawArrows)
