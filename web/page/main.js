// The page: a game against Pellandor on a cm-chessboard board, the rules kept by chess.js and
// the engine in a Web Worker.
import {Chessboard, COLOR, FEN, INPUT_EVENT_TYPE, BORDER_TYPE, POINTER_EVENTS} from 'cm-chessboard/src/Chessboard.js'
import {Markers, MARKER_TYPE} from 'cm-chessboard/src/extensions/markers/Markers.js'
import {Chess, DEFAULT_POSITION} from 'chess.js'
import {EngineSession} from './engine-client.js'
import {beforeAdvance, checkFen} from './position.js'
import {coordinateMove, countText, gameEnd, mateMoves, moveText, parseEngineLine, scoreText, variationText, whiteShare}
  from './thinking.js'
import {GameClock, clockText, parseTimeControl} from './clock.js'
import {spokenMove, typedMove, legalSan} from './typed.js'
import {moveSound, playSound} from './sound.js'
import {loadGame, saveGame} from './storage.js'

const WORKER_URL = 'engine/pellandor-worker.js'
const LOG_LIMIT = 500
const LAST_MOVE = {class: 'marker-last-move', slice: 'markerSquare'}
const CHECK = {class: 'marker-check', slice: 'markerCheck'}
const CURSOR = {class: 'marker-cursor', slice: 'markerFrame'}
const PICKED = {class: 'marker-picked', slice: 'markerSquare'}
const GAVE_UP = 'The engine stopped several times; start a new game to try again.'
const MOVETIME = {min: 0.05, max: 60}
// A search that has not answered this long after its time is over has a dead engine.
const DEADLINE_MARGIN_MS = 2000
const HINT_MS = 1000
const NAMES = {w: 'White', b: 'Black'}
const PIECE_NAMES = {p: 'pawn', n: 'knight', b: 'bishop', r: 'rook', q: 'queen', k: 'king'}
const VALUES = {p: 1, n: 3, b: 3, r: 5, q: 9, k: 0}

const $ = (id) => document.getElementById(id)
const ui = {
  board: $('board'), banner: $('banner'), status: $('status'), side: $('side'), announce: $('announce'),
  newGame: $('new-game'), movetime: $('movetime'), movetimeError: $('movetime-error'), movetimeRow: $('movetime-row'),
  timeControl: $('time-control'), customTc: $('custom-tc'), customTcError: $('custom-tc-error'),
  book: $('book'), autoQueen: $('auto-queen'), sound: $('sound'), showEval: $('show-eval'),
  takeBack: $('take-back'), flip: $('flip'), resign: $('resign'), moves: $('moves'),
  fenInput: $('fen-input'), setFen: $('set-fen'), fenError: $('fen-error'),
  copyPgn: $('copy-pgn'), copyFen: $('copy-fen'), copyNote: $('copy-note'), exportText: $('export-text'),
  log: $('engine-log'), promotion: $('promotion'), boardCursor: $('board-cursor'),
  moveInput: $('move-input'), legalMoves: $('legal-moves'), playMove: $('play-move'), moveError: $('move-error'),
  hint: $('hint'), arrows: $('arrows'), frame: $('board-frame'),
  evalBar: $('eval-bar'), evalFill: $('eval-fill'), evalText: $('eval-text'),
  clockTop: $('clock-top'), clockBottom: $('clock-bottom'),
  clockTopTime: $('clock-top-time'), clockBottomTime: $('clock-bottom-time'),
  capturedTop: $('captured-top'), capturedBottom: $('captured-bottom'),
  reviewFirst: $('review-first'), reviewBack: $('review-back'), reviewForward: $('review-forward'),
  reviewLast: $('review-last'), playFromHere: $('play-from-here'), reviewNote: $('review-note'),
  importPanel: $('import-panel'), pgnInput: $('pgn-input'), importPgn: $('import-pgn'), pgnFile: $('pgn-file'),
  pgnError: $('pgn-error'),
  editBoard: $('edit-board'), editor: $('editor'), palette: $('palette'), editorTurn: $('editor-turn'),
  editorEngineFirst: $('editor-engine-first'), editorStart: $('editor-start'), editorClear: $('editor-clear'),
  editorInitial: $('editor-initial'), editorCancel: $('editor-cancel'), editorError: $('editor-error'),
  thinking: {depth: $('think-depth'), score: $('think-score'), nodes: $('think-nodes'),
    speed: $('think-speed'), label: $('think-label'), pv: $('think-pv')},
}

const state = {
  game: new Chess(),
  startFen: null,    // null: the standard start position; else the FEN the game started from
  human: 'w',
  engine: null,      // EngineSession of the current game
  engineReady: null, // its start-up promise
  loaded: false,     // the current engine has started
  thinking: false,   // the engine is searching for its move
  hinting: false,    // the engine is searching for a hint
  hintDone: Promise.resolve(),
  hint: null,        // {from, to} of the last hint
  pvArrow: null,     // {from, to}: the first move of the engine's current line
  end: null,         // {result, reason} once the game is over
  promotion: null,   // {from, to} while the promotion choice is open
  inputColor: null,  // the colour the board takes input for, null when it takes none
  restarts: 0,       // engines replaced during this game after they ended by themselves
  firstReply: null,  // ms from opening the page to the first engine's "uciok"
  movetime: 1,       // seconds, the last valid value of the field
  tc: null,          // {baseMs, incMs} of a game on the clock
  clock: null,       // its GameClock
  view: null,        // the ply shown while reviewing, null for the live game
  imported: false,   // the game came from a PGN: the user plays the side to move
  cursor: 'e2',      // the keyboard's square
  picked: null,      // the square of the piece picked up by keyboard
  editing: null,     // {pieces: {square: 'wq'}, piece} while the board editor is open
}

const board = new Chessboard(ui.board, {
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

const now = () => performance.now()
ui.board.querySelector('svg').setAttribute('aria-label', 'The position; the square under the keyboard cursor is described below')

// ---- engine ----------------------------------------------------------------------------

function log(text, direction) {
  const line = document.createElement('div')
  line.className = direction === '>' ? 'sent' : direction === '<' ? 'received' : 'note'
  line.textContent = (direction ? direction + ' ' : '') + text
  ui.log.appendChild(line)
  while (ui.log.childElementCount > LOG_LIMIT) ui.log.firstElementChild.remove()
}

// A fresh engine for the game: a new worker with a new book seed.
function startEngine() {
  if (state.engine) state.engine.close()
  state.hinting = false
  const session = new EngineSession(WORKER_URL, {
    onLine: log,
    onExit: (error) => {
      if (state.engine !== session) return
      const wasThinking = state.thinking
      state.thinking = false
      if (++state.restarts > 3) {
        log(`engine stopped (${error.message})`)
        refresh()
        showStatus(GAVE_UP, 'error')
        return
      }
      log(`engine stopped (${error.message}); starting a new one`)
      startEngine()
      refresh()
      if (wasThinking) engineMove()
    },
  })
  state.engine = session
  state.loaded = false
  log(`engine starting, book seed ${session.seed}`)
  state.engineReady = session.start().then(() => {
    const t = session.timings
    log(`engine ready in ${Math.round(t.readyok - t.created)} ms`)
    if (state.firstReply === null) {
      state.firstReply = t.uciok
      document.body.dataset.firstReplyMs = String(Math.round(t.uciok))
      document.body.dataset.firstReadyMs = String(Math.round(t.readyok))
    }
    if (state.engine === session) {
      state.loaded = true
      startClock()
      refresh()
    }
  })
  // An engine that ended while starting has been replaced, or given up on, by onExit.
  state.engineReady.catch(() => {})
  return state.engineReady
}

// The game as the engine is given it: {setup, moves}. The engine takes en passant only after a
// two-square advance made on its board, not from a FEN's en passant square, so a game set up with
// one starts for the engine before that advance.
function engineGame() {
  if (state.startFen === null) return {setup: 'startpos', moves: playedMoves()}
  const advance = beforeAdvance(state.startFen)
  if (!advance) return {setup: `fen ${state.startFen}`, moves: playedMoves()}
  return {setup: `fen ${advance.fen}`, moves: [advance.move, ...playedMoves()]}
}

function playedMoves() {
  return state.game.history({verbose: true}).map(moveText)
}

// The go command's arguments and the time after which the engine is taken as dead.
function goCommand() {
  if (state.clock) {
    const t = now()
    const w = Math.round(state.clock.remaining('w', t))
    const b = Math.round(state.clock.remaining('b', t))
    const inc = state.clock.incMs
    const mine = state.game.turn() === 'w' ? w : b
    return {go: `wtime ${w} btime ${b} winc ${inc} binc ${inc}`, deadlineMs: mine + DEADLINE_MARGIN_MS}
  }
  const ms = Math.round(state.movetime * 1000)
  return {go: `movetime ${ms}`, deadlineMs: ms + DEADLINE_MARGIN_MS}
}

async function engineMove() {
  if (state.thinking || state.end) return
  const session = state.engine
  if (session.closed) {
    // Given up on after it ended too often (onExit).
    showStatus(GAVE_UP, 'error')
    return
  }
  const fen = state.game.fen()
  state.thinking = true
  state.hint = null
  clearThinking()
  refresh()
  let answer
  try {
    await state.engineReady
    await state.hintDone
    if (session !== state.engine || !state.thinking || state.game.fen() !== fen) return
    answer = await session.search({
      ...engineGame(),
      ...goCommand(),
      // The book knows only games from the start position.
      book: ui.book.checked && state.startFen === null,
    }, (line) => showThinking(line, fen))
  } catch (error) {
    // An engine that ended (closed) has been dealt with by onExit, its message included.
    if (session === state.engine && !session.closed) {
      state.thinking = false
      refresh()
      showStatus('The engine failed: ' + error.message, 'error')
    }
    return
  }
  if (session !== state.engine || state.game.fen() !== fen || !state.thinking) return
  state.thinking = false
  state.pvArrow = null
  const move = coordinateMove(answer)
  let played = null
  if (move) {
    try {
      played = state.game.move(move)
    } catch {
      played = null
    }
  }
  if (!played) {
    // "0000" with legal moves left, or a move chess.js refuses: the page cannot go on.
    console.error(`Pellandor answered "${answer}" in ${fen}`)
    refresh()
    showStatus(`The engine answered "${answer}", which is not a legal move here.`, 'error')
    return
  }
  afterMove(played, true)
}

// ---- thinking display ------------------------------------------------------------------

function clearThinking() {
  const t = ui.thinking
  for (const key of ['depth', 'score', 'nodes', 'speed']) t[key].textContent = '–'
  t.label.textContent = 'Line'
  t.pv.textContent = ''
  ui.thinking.pv.dataset.moves = '0'
  state.pvArrow = null
  drawArrows()
}

function showThinking(line, fen) {
  const info = parseEngineLine(line)
  const t = ui.thinking
  const searcher = fen.split(' ')[1]
  if (info.kind === 'thinking') {
    const shown = showLine('Line', fen, info.pv)
    t.depth.textContent = String(info.depth)
    t.score.textContent = scoreText(info.score, shown.mates ? mateMoves(shown.played) : null)
    t.nodes.textContent = countText(info.nodes)
    showEval(info.score, searcher, t.score.textContent)
    const first = coordinateMove(info.pv[0] || '')
    if (state.thinking && first && shown.played > 0) {
      state.pvArrow = first
      drawArrows()
    }
  } else if (info.kind === 'analysed') {
    t.nodes.textContent = countText(info.nodes)
  } else if (info.kind === 'summary') {
    // A pass too short for the clock says nothing about the speed.
    if (info.timeMs > 0) t.speed.textContent = countText(info.nps) + ' n/s'
  } else if (info.kind === 'book') {
    // The book line runs from the start position: show what follows the moves played.
    t.depth.textContent = 'book'
    const played = playedMoves()
    const follows = played.every((move, i) => info.pv[i] === move)
    if (follows) showLine('Book', fen, info.pv.slice(played.length))
    else showLine('Book', DEFAULT_POSITION, info.pv)
  }
}

function showLine(label, fen, pv) {
  const shown = variationText(fen, pv)
  ui.thinking.label.textContent = label
  ui.thinking.pv.textContent = shown.text
  ui.thinking.pv.dataset.moves = String(shown.played)
  return shown
}

// The evaluation bar: White's share from the last score, its text the score for White.
function showEval(cp, searcher, text) {
  const share = whiteShare(cp, searcher)
  ui.evalFill.style.height = `${share}%`
  ui.evalFill.style.setProperty('--share', `${share}%`)
  ui.evalBar.setAttribute('aria-valuenow', String(share))
  const forWhite = searcher === 'w' ? text : text.replace(/^[+\u2212]/, (s) => (s === '+' ? '\u2212' : '+'))
  ui.evalText.textContent = forWhite
  ui.evalBar.setAttribute('aria-valuetext', `${forWhite || 'level'} for White`)
  ui.evalBar.dataset.share = String(share)
}

// ---- arrows ----------------------------------------------------------------------------

function squareCentre(square) {
  const rect = ui.board.querySelector(`rect[data-square="${square}"]`)
  if (!rect) return null
  const box = rect.getBoundingClientRect()
  const frame = ui.frame.getBoundingClientRect()
  return {x: box.left - frame.left + box.width / 2, y: box.top - frame.top + box.height / 2, size: box.width}
}

// The hint, or the first move of the engine's line while it thinks, as an arrow on the board.
function drawArrows() {
  const svg = ui.arrows
  svg.replaceChildren()
  const frame = ui.frame.getBoundingClientRect()
  svg.setAttribute('viewBox', `0 0 ${frame.width} ${frame.height}`)
  if (state.view !== null || state.editing) return
  const arrows = []
  if (state.hint) arrows.push({...state.hint, kind: 'hint'})
  if (state.pvArrow && state.thinking) arrows.push({...state.pvArrow, kind: 'pv'})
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
    const g = document.createElementNS('http://www.w3.org/2000/svg', 'g')
    g.setAttribute('class', `arrow arrow-${kind}`)
    g.dataset.from = from
    g.dataset.to = to
    const line = document.createElementNS('http://www.w3.org/2000/svg', 'line')
    line.setAttribute('x1', String(a.x))
    line.setAttribute('y1', String(a.y))
    line.setAttribute('x2', String(baseX))
    line.setAttribute('y2', String(baseY))
    line.setAttribute('stroke-width', String(width))
    const tip = document.createElementNS('http://www.w3.org/2000/svg', 'polygon')
    const px = -uy * head * 0.6
    const py = ux * head * 0.6
    tip.setAttribute('points', `${tipX},${tipY} ${baseX + px},${baseY + py} ${baseX - px},${baseY - py}`)
    g.append(line, tip)
    svg.appendChild(g)
  }
}

// ---- the human's moves -----------------------------------------------------------------

function humanToMove() {
  return !state.end && !state.thinking && !state.promotion && !state.editing && state.view === null &&
    state.game.turn() === state.human
}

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

// A move of the human from square to square, by mouse or keyboard: played, or the promotion
// asked for; false when it is not legal.
function tryMove(from, to) {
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
function playHuman(move) {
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

function askPromotion(from, to) {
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

// ---- the board by keyboard -------------------------------------------------------------

function pieceWords(square) {
  const piece = boardPiece(square)
  return piece ? `${NAMES[piece[0]].toLowerCase()} ${PIECE_NAMES[piece[1]]}` : 'empty'
}

function boardPiece(square) {
  if (state.editing) return state.editing.pieces[square] || null
  return board.getPiece(square) || null
}

function showCursor() {
  board.removeMarkers(CURSOR)
  board.removeMarkers(PICKED)
  // The cursor only for the keyboard, not on a board focused by a click.
  if (document.activeElement === ui.board && ui.board.matches(':focus-visible')) board.addMarker(CURSOR, state.cursor)
  if (state.picked) board.addMarker(PICKED, state.picked)
}

function say(text) {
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

function showLegalMoves() {
  const moves = humanToMove() ? legalSan(state.game) : []
  const options = moves.map((san) => {
    const option = document.createElement('option')
    option.value = san
    return option
  })
  ui.legalMoves.replaceChildren(...options)
}

// ---- after every move ------------------------------------------------------------------

function afterMove(move, byEngine) {
  state.end = gameEnd(state.game)
  state.hint = null
  if (state.clock) {
    state.clock.moved(move.color, now())
    if (state.end) state.clock.stop(now())
  }
  if (ui.sound.checked) playSound(moveSound(move, state.end))
  if (byEngine) {
    announce(`Pellandor played ${spokenMove(move.san)}.${state.end ? ' ' + state.end.reason + '.' : ''}`)
  } else if (state.end) {
    announce(`${state.end.reason}.`)
  }
  refresh(byEngine)
  if (!state.end && state.game.turn() !== state.human) engineMove()
}

function announce(text) {
  ui.announce.textContent = text
}

// The position after `ply` moves of the game.
function gameAt(ply) {
  const game = new Chess(state.startFen || DEFAULT_POSITION)
  for (const move of state.game.history({verbose: true}).slice(0, ply)) game.move(move)
  return game
}

// Board, markers, move list, buttons and status from the game as it stands.
function refresh(animated = false) {
  const history = state.game.history({verbose: true})
  if (state.view !== null && state.view >= history.length) state.view = null
  const live = state.view === null
  const shown = live ? state.game : gameAt(state.view)
  const shownHistory = live ? history : history.slice(0, state.view)

  if (!state.editing) {
    board.setPosition(shown.fen(), animated && live)
    board.removeMarkers(LAST_MOVE)
    board.removeMarkers(CHECK)
    const last = shownHistory[shownHistory.length - 1]
    if (last) {
      board.addMarker(LAST_MOVE, last.from)
      board.addMarker(LAST_MOVE, last.to)
    }
    if (shown.inCheck()) board.addMarker(CHECK, kingSquare(shown, shown.turn()))
  }
  showMoves(history)
  showCaptured(shown, shownHistory)

  const inputColor = humanToMove() ? state.human : state.promotion ? state.inputColor : null
  if (inputColor !== state.inputColor) {
    if (state.inputColor) board.disableMoveInput()
    if (inputColor) board.enableMoveInput(onMoveInput, inputColor === 'w' ? COLOR.white : COLOR.black)
    state.inputColor = inputColor
  }
  if (!humanToMove() && state.picked) {
    state.picked = null
    board.removeLegalMovesMarkers()
  }
  showCursor()
  ui.takeBack.disabled = !canTakeBack()
  ui.resign.disabled = !!state.end || !!state.editing
  ui.hint.disabled = !humanToMove() || !state.loaded || state.hinting
  ui.playFromHere.hidden = live || !!state.editing
  ui.reviewFirst.disabled = ui.reviewBack.disabled = (live ? history.length : state.view) === 0
  ui.reviewForward.disabled = ui.reviewLast.disabled = live
  ui.reviewNote.textContent = live ? '' : `Viewing the position after ${state.view} of ${history.length} moves; End returns to the game.`
  ui.evalBar.hidden = !ui.showEval.checked
  showLegalMoves()

  if (state.end) {
    ui.banner.textContent = `${state.end.reason} (${state.end.result})`
    ui.banner.hidden = false
    showStatus('Game over. Start a new game, take back a move or set up a position.')
  } else {
    ui.banner.hidden = true
    const you = `Your move (${NAMES[state.human]}).`
    if (state.editing) showStatus('Editing the board.')
    else if (state.thinking && !state.loaded) showStatus('Loading the engine… it answers once it has loaded.', 'thinking')
    else if (state.thinking) showStatus('Pellandor is thinking…', 'thinking')
    else if (state.promotion) showStatus('Choose the piece to promote to.')
    else if (!state.loaded && !state.engine?.closed) showStatus(`Loading the engine… ${state.game.turn() === state.human ? you : ''}`)
    else if (state.engine?.closed) showStatus(GAVE_UP, 'error')
    else if (state.game.turn() === state.human) showStatus(you)
    else showStatus('Pellandor is to move.')
  }
  document.title = state.end ? 'Game over · Pellandor'
    : `${NAMES[state.game.turn()]} to move${state.game.turn() === state.human ? ' (you)' : ''} · Pellandor`
  document.body.dataset.state = state.end ? 'over' : state.thinking ? 'engine'
    : state.game.turn() === state.human ? 'human' : 'waiting'
  document.body.dataset.engine = state.loaded ? 'ready' : 'loading'
  document.body.dataset.plies = String(history.length)
  document.body.dataset.view = live ? 'live' : String(state.view)
  drawArrows()
  showClocks()
  keep()
}

function kingSquare(game, color) {
  for (const row of game.board()) {
    for (const piece of row) {
      if (piece && piece.type === 'k' && piece.color === color) return piece.square
    }
  }
  return null
}

function showMoves(history) {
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

// The pieces each side has taken in the game, beside its clock, and its lead in material.
function showCaptured(game, history) {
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
      parts.join('') + (lead > 0 ? `<span class="lead">+${lead}</span>` : '')
    element.dataset.taken = names.join(', ')
    element.dataset.lead = String(lead)
  }
}

function showStatus(text, kind = '') {
  ui.status.textContent = text
  ui.status.className = 'status ' + kind
}

// ---- clocks ----------------------------------------------------------------------------

function startClock() {
  if (state.clock && !state.clock.running && !state.end) state.clock.start(state.game.turn(), now())
}

function showClocks() {
  const bottom = ui.board.dataset.orientation === 'b' ? 'b' : 'w'
  const top = bottom === 'w' ? 'b' : 'w'
  const t = now()
  for (const [color, element] of [[bottom, ui.clockBottomTime], [top, ui.clockTopTime]]) {
    element.hidden = !state.clock
    element.parentElement.dataset.color = color
    if (!state.clock) continue
    const ms = state.clock.remaining(color, t)
    element.textContent = clockText(ms)
    element.dataset.ms = String(Math.round(ms))
    element.classList.toggle('running', state.clock.running === color)
    element.classList.toggle('low', ms < 10000)
    element.setAttribute('aria-label', `${NAMES[color]}'s clock`)
  }
  ui.clockTop.hidden = false
  ui.clockBottom.hidden = false
}

// A side out of time loses, unless the other has too little to mate: then it is a draw.
function flagFall(color) {
  const other = color === 'w' ? 'b' : 'w'
  const pieces = []
  for (const row of state.game.board()) for (const p of row) if (p && p.color === other && p.type !== 'k') pieces.push(p.type)
  const cannotMate = pieces.length === 0 || (pieces.length === 1 && (pieces[0] === 'n' || pieces[0] === 'b'))
  state.clock.stop(now())
  state.end = cannotMate
    ? {result: '1/2-1/2', reason: `${NAMES[color]} ran out of time, but ${NAMES[other]} cannot mate: draw`}
    : {result: color === 'w' ? '0-1' : '1-0', reason: `${NAMES[color]} lost on time: ${NAMES[other]} wins`}
  if (state.thinking) {
    // The search cannot be stopped: the engine is ended and a fresh one waits for a take-back.
    state.thinking = false
    startEngine()
  }
  if (ui.sound.checked) playSound('end')
  announce(state.end.reason + '.')
  refresh()
}

setInterval(() => {
  if (!state.clock) return
  const flagged = state.end ? null : state.clock.flagged(now())
  if (flagged) flagFall(flagged)
  else showClocks()
}, 100)

// ---- keeping the game ------------------------------------------------------------------

function keep() {
  if (!state.ready) return
  saveGame({
    startFen: state.startFen,
    moves: playedMoves(),
    human: state.human,
    end: state.end,
    imported: state.imported,
    tc: state.tc,
    clock: state.clock ? {w: state.clock.remaining('w', now()), b: state.clock.remaining('b', now())} : null,
    orientation: ui.board.dataset.orientation,
    settings: {
      side: ui.side.value, movetime: state.movetime, book: ui.book.checked, autoQueen: ui.autoQueen.checked,
      sound: ui.sound.checked, showEval: ui.showEval.checked, timeControl: ui.timeControl.value,
      customTc: ui.customTc.value,
    },
  })
}

addEventListener('pagehide', keep)
document.addEventListener('visibilitychange', keep)

function restore(record) {
  const s = record.settings || {}
  if (s.side) ui.side.value = s.side
  if (Number.isFinite(s.movetime)) {
    state.movetime = s.movetime
    ui.movetime.value = String(s.movetime)
  }
  ui.book.checked = s.book !== false
  ui.autoQueen.checked = !!s.autoQueen
  ui.sound.checked = !!s.sound
  ui.showEval.checked = s.showEval !== false
  if (s.timeControl) ui.timeControl.value = s.timeControl
  if (s.customTc) ui.customTc.value = s.customTc
  showTimeFields()
  const game = new Chess(record.startFen || DEFAULT_POSITION)
  for (const text of record.moves || []) game.move(coordinateMove(text))
  state.game = game
  state.startFen = record.startFen || null
  state.human = record.human === 'b' ? 'b' : 'w'
  state.end = record.end || gameEnd(game)
  state.imported = !!record.imported
  state.tc = record.tc || null
  state.clock = state.tc ? new GameClock(state.tc, record.clock || {}) : null
  startEngine()
  setOrientation(record.orientation === 'b' ? 'b' : 'w')
}

// ---- the buttons -----------------------------------------------------------------------

function clearMessages() {
  ui.fenError.hidden = true
  ui.fenError.replaceChildren()
  ui.exportText.hidden = true
  ui.exportText.value = ''
  ui.copyNote.textContent = ''
  ui.moveError.textContent = ''
  ui.pgnError.hidden = true
  ui.editorError.hidden = true
  ui.announce.textContent = ''
}

// A new game from the start position or a FEN; `game` continues a game given whole (PGN import).
function newGame(startFen = null, game = null) {
  state.game = game || (startFen ? new Chess(startFen) : new Chess())
  state.startFen = startFen
  state.end = gameEnd(state.game)
  state.thinking = false
  state.promotion = null
  state.restarts = 0
  state.view = null
  state.hint = null
  state.picked = null
  state.imported = !!game
  state.tc = selectedTimeControl()
  state.clock = state.tc ? new GameClock(state.tc) : null
  ui.promotion.hidden = true
  board.cancelMoveInput()
  clearThinking()
  clearMessages()
  showEval(null, 'w', '')
  startEngine()
  setOrientation(state.human)
  refresh()
  if (!state.end && state.game.turn() !== state.human) engineMove()
}

// A take-back returns to the human's turn with the human's last move undone; during the
// engine's search it ends that search (with the engine: a new one starts). A game on the clock
// has none.
function canTakeBack() {
  return !state.promotion && !state.clock && !state.editing &&
    state.game.history({verbose: true}).some((m) => m.color === state.human)
}

function stopThinking() {
  if (state.thinking || state.hinting) {
    state.thinking = false
    startEngine()
  }
}

function takeBack() {
  if (!canTakeBack()) return
  stopThinking()
  let undone
  do {
    undone = state.game.undo()
  } while (undone && undone.color !== state.human)
  state.end = null
  state.view = null
  state.hint = null
  clearThinking()
  refresh(true)
}

// The board takes one turn at a time: turns asked for meanwhile wait for it.
let turning = Promise.resolve()

function setOrientation(color) {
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

ui.newGame.addEventListener('click', () => {
  state.human = ui.side.value
  closeEditor()
  newGame(null)
})

ui.takeBack.addEventListener('click', takeBack)

ui.flip.addEventListener('click', () => {
  setOrientation(ui.board.dataset.orientation === 'w' ? 'b' : 'w')
  keep()
})

ui.resign.addEventListener('click', () => {
  if (state.end) return
  stopThinking()
  if (state.clock) state.clock.stop(now())
  const winner = state.human === 'w' ? 'b' : 'w'
  state.end = {result: winner === 'w' ? '1-0' : '0-1', reason: `You resigned: Pellandor (${NAMES[winner]}) wins`}
  state.view = null
  announce(state.end.reason + '.')
  refresh()
})

ui.book.addEventListener('change', () => {
  if (state.startFen !== null && ui.book.checked) {
    showStatus('The book is used in games from the start position only.')
  }
  keep()
})
for (const box of [ui.autoQueen, ui.sound]) box.addEventListener('change', keep)
ui.showEval.addEventListener('change', () => refresh())

ui.hint.addEventListener('click', async () => {
  if (!humanToMove() || !state.loaded || state.hinting) return
  const session = state.engine
  const fen = state.game.fen()
  state.hinting = true
  let done
  state.hintDone = new Promise((resolve) => {
    done = resolve
  })
  refresh()
  showStatus('Pellandor looks for a hint…')
  try {
    const ms = state.clock ? Math.min(HINT_MS, state.clock.remaining(state.human, now()) / 20) : Math.min(HINT_MS, state.movetime * 1000)
    const answer = await session.search({...engineGame(), go: `movetime ${Math.max(50, Math.round(ms))}`,
      deadlineMs: ms + DEADLINE_MARGIN_MS, book: ui.book.checked && state.startFen === null},
    (line) => showThinking(line, fen))
    const move = coordinateMove(answer)
    if (move && session === state.engine && state.game.fen() === fen) {
      const legal = state.game.moves({verbose: true}).find((m) => m.from === move.from && m.to === move.to)
      if (legal) {
        state.hint = {from: legal.from, to: legal.to}
        state.hinting = false
        refresh()
        showStatus(`Hint: ${legal.san}.`)
        announce(`Hint: ${spokenMove(legal.san)}.`)
      }
    }
  } catch {
    // an engine that ended is replaced by onExit
  } finally {
    state.hinting = false
    done()
    ui.hint.disabled = !humanToMove() || !state.loaded
  }
})

// ---- time per move and time controls ----------------------------------------------------

// The field's value in seconds, or {error, corrected} with the value to put in its place.
function readMovetime(text) {
  const t = text.trim().replace(',', '.')
  if (!t) return {error: `Enter the seconds per move, from ${MOVETIME.min} to ${MOVETIME.max}.`, corrected: null}
  if (!/^-?(\d*\.?\d+|\d+\.)$/.test(t)) {
    return {error: `"${text.trim()}" is not a number of seconds: enter one from ${MOVETIME.min} to ${MOVETIME.max}.`, corrected: null}
  }
  const n = Number(t)
  if (n < MOVETIME.min) return {error: `At least ${MOVETIME.min} s per move.`, corrected: MOVETIME.min}
  if (n > MOVETIME.max) return {error: `At most ${MOVETIME.max} s per move.`, corrected: MOVETIME.max}
  return {seconds: n}
}

function checkMovetime(commit) {
  const read = readMovetime(ui.movetime.value)
  if (read.seconds !== undefined) {
    state.movetime = read.seconds
    ui.movetime.removeAttribute('aria-invalid')
    if (commit || !ui.movetimeError.dataset.corrected) {
      ui.movetimeError.hidden = true
      delete ui.movetimeError.dataset.corrected
    }
    keep()
    return
  }
  ui.movetime.setAttribute('aria-invalid', 'true')
  ui.movetimeError.hidden = false
  ui.movetimeError.textContent = read.error
  if (!commit) return
  // On leaving the field: a value out of range becomes the nearest allowed one, anything else
  // the last valid value.
  const value = read.corrected ?? state.movetime
  ui.movetime.value = String(value)
  state.movetime = value
  ui.movetime.removeAttribute('aria-invalid')
  ui.movetimeError.textContent = `${read.error} The field was set to ${value} s.`
  ui.movetimeError.dataset.corrected = '1'
  keep()
}

ui.movetime.addEventListener('input', () => checkMovetime(false))
ui.movetime.addEventListener('change', () => checkMovetime(true))

function selectedTimeControl() {
  const value = ui.timeControl.value
  if (value === 'move') return null
  const tc = parseTimeControl(value === 'custom' ? ui.customTc.value : value)
  return tc
}

function showTimeFields() {
  const value = ui.timeControl.value
  ui.movetimeRow.hidden = value !== 'move'
  ui.movetimeError.hidden = value !== 'move' || ui.movetimeError.hidden
  ui.customTc.hidden = value !== 'custom'
  checkCustomTc()
}

function checkCustomTc() {
  const bad = ui.timeControl.value === 'custom' && !parseTimeControl(ui.customTc.value)
  ui.customTcError.hidden = !bad
  ui.customTcError.textContent = bad ? 'Write minutes + seconds added per move, for example 10+5 (at least a second, at most 600 minutes).' : ''
  if (bad) ui.customTc.setAttribute('aria-invalid', 'true')
  else ui.customTc.removeAttribute('aria-invalid')
  ui.newGame.disabled = bad
}

ui.timeControl.addEventListener('change', () => {
  showTimeFields()
  keep()
})
ui.customTc.addEventListener('input', () => {
  checkCustomTc()
  keep()
})

// ---- review ----------------------------------------------------------------------------

function setView(ply) {
  const n = state.game.history().length
  if (state.editing) return
  state.view = ply === null || ply >= n ? null : Math.max(0, ply)
  if (state.picked) state.picked = null
  refresh()
}

function viewed() {
  return state.view === null ? state.game.history().length : state.view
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

// ---- positions: FEN, PGN, the board editor ----------------------------------------------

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

const PALETTE = ['wk', 'wq', 'wr', 'wb', 'wn', 'wp', 'bk', 'bq', 'br', 'bb', 'bn', 'bp', '']

function buildPalette() {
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
  ui.palette.querySelector(`button[data-piece="${piece}"]`).focus()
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

function editorPlace(square) {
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
  ui.palette.querySelector('button[aria-checked="true"]').focus()
}

function closeEditor() {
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
ui.editorStart.addEventListener('click', () => {
  const check = checkFen(editorFen())
  if (!check.ok) {
    ui.editorError.textContent = `This position cannot be played: ${check.error}.`
    ui.editorError.hidden = false
    return
  }
  const turn = check.fen.split(' ')[1]
  state.human = ui.editorEngineFirst.checked ? (turn === 'w' ? 'b' : 'w') : turn
  ui.side.value = state.human
  closeEditor()
  newGame(check.fen === DEFAULT_POSITION ? null : check.fen)
})

// ---- export ----------------------------------------------------------------------------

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
ui.copyFen.addEventListener('click', () => exportText((state.view === null ? state.game : gameAt(state.view)).fen(), 'FEN'))

// ---- start -----------------------------------------------------------------------------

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
addEventListener('resize', drawArrows)

if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  navigator.serviceWorker.register('sw.js').catch((error) => log(`offline use not available (${error.message})`))
}
