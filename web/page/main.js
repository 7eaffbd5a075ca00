// The page: a game against Pellandor on a cm-chessboard board, the rules kept by chess.js and
// the engine in a Web Worker.
import {Chessboard, COLOR, FEN, INPUT_EVENT_TYPE, BORDER_TYPE} from 'cm-chessboard/src/Chessboard.js'
import {Markers, MARKER_TYPE} from 'cm-chessboard/src/extensions/markers/Markers.js'
import {Chess, DEFAULT_POSITION} from 'chess.js'
import {EngineSession} from './engine-client.js'
import {beforeAdvance, checkFen} from './position.js'
import {coordinateMove, countText, gameEnd, moveText, parseEngineLine, scoreText, variationText}
  from './thinking.js'

const WORKER_URL = 'engine/pellandor-worker.js'
const LOG_LIMIT = 500
const LAST_MOVE = {class: 'marker-last-move', slice: 'markerSquare'}
const CHECK = {class: 'marker-check', slice: 'markerCircle'}
const GAVE_UP = 'The engine stopped several times; start a new game to try again.'

const $ = (id) => document.getElementById(id)
const ui = {
  board: $('board'), banner: $('banner'), status: $('status'), side: $('side'),
  newGame: $('new-game'), movetime: $('movetime'), book: $('book'), takeBack: $('take-back'),
  flip: $('flip'), moves: $('moves'), fenInput: $('fen-input'), setFen: $('set-fen'),
  fenError: $('fen-error'), copyPgn: $('copy-pgn'), copyFen: $('copy-fen'), copyNote: $('copy-note'),
  exportText: $('export-text'), log: $('engine-log'), promotion: $('promotion'),
  thinking: {depth: $('think-depth'), score: $('think-score'), nodes: $('think-nodes'),
    speed: $('think-speed'), label: $('think-label'), pv: $('think-pv')},
}

const state = {
  game: new Chess(),
  startFen: null,    // null: the standard start position; else the FEN the game started from
  human: 'w',
  engine: null,      // EngineSession of the current game
  engineReady: null, // its start-up promise
  thinking: false,   // the engine is searching for its move
  end: null,         // {result, reason} once the game is over
  promotion: null,   // {from, to} while the promotion choice is open
  inputColor: null,  // the colour the board takes input for, null when it takes none
  restarts: 0,       // engines replaced during this game after they ended by themselves
  firstReply: null,  // ms from opening the page to the first engine's "uciok"
}

const board = new Chessboard(ui.board, {
  position: FEN.start,
  assetsUrl: 'assets/',
  style: {
    cssClass: 'default',
    borderType: BORDER_TYPE.frame,
    pieces: {file: 'pieces/staunty.svg'},
    animationDuration: 180,
  },
  extensions: [{class: Markers, props: {autoMarkers: MARKER_TYPE.frame}}],
})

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
      if (wasThinking) engineMove()
    },
  })
  state.engine = session
  log(`engine starting, book seed ${session.seed}`)
  state.engineReady = session.start().then(() => {
    const t = session.timings
    log(`engine ready in ${Math.round(t.readyok - t.created)} ms`)
    if (state.firstReply === null) {
      state.firstReply = t.uciok
      document.body.dataset.firstReplyMs = String(Math.round(t.uciok))
      document.body.dataset.firstReadyMs = String(Math.round(t.readyok))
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
  clearThinking()
  refresh()
  let answer
  try {
    await state.engineReady
    answer = await session.search({
      ...engineGame(),
      movetimeMs: movetimeMs(),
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
  if (session !== state.engine || state.game.fen() !== fen) return
  state.thinking = false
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
  afterMove(true)
}

function movetimeMs() {
  const seconds = Number(ui.movetime.value)
  if (!Number.isFinite(seconds) || seconds <= 0) return 1000
  return Math.min(60, Math.max(0.05, seconds)) * 1000
}

// ---- thinking display ------------------------------------------------------------------

function clearThinking() {
  const t = ui.thinking
  for (const key of ['depth', 'score', 'nodes', 'speed']) t[key].textContent = '–'
  t.label.textContent = 'Line'
  t.pv.textContent = ''
  ui.thinking.pv.dataset.moves = '0'
}

function showThinking(line, fen) {
  const info = parseEngineLine(line)
  const t = ui.thinking
  if (info.kind === 'thinking') {
    t.depth.textContent = String(info.depth)
    t.score.textContent = scoreText(info.score)
    t.nodes.textContent = countText(info.nodes)
    showLine('Line', fen, info.pv)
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
  const {text, played} = variationText(fen, pv)
  ui.thinking.label.textContent = label
  ui.thinking.pv.textContent = text
  ui.thinking.pv.dataset.moves = String(played)
}

// ---- the human's moves -----------------------------------------------------------------

function humanToMove() {
  return !state.end && !state.thinking && !state.promotion && state.game.turn() === state.human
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
      if (!humanToMove()) return false
      const moves = state.game.moves({square: event.squareFrom, verbose: true})
        .filter((m) => m.to === event.squareTo)
      if (moves.length === 0) return false
      // No slide for a move made by clicks: the board takes the next input only once the
      // slide is over, and the engine's answer can come sooner.
      event.animate = false
      if (moves.some((m) => m.promotion)) {
        askPromotion(event.squareFrom, event.squareTo)
        return true
      }
      playHuman({from: event.squareFrom, to: event.squareTo})
      return true
    }
    case INPUT_EVENT_TYPE.moveInputCanceled:
    case INPUT_EVENT_TYPE.moveInputFinished:
      board.removeLegalMovesMarkers()
      return undefined
    default:
      return undefined
  }
}

// The move is made on the game at once (so no second input is taken for this turn) and shown
// once the board has finished its own handling of the input.
function playHuman(move) {
  try {
    state.game.move(move)
  } catch {
    setTimeout(refresh)
    return
  }
  setTimeout(() => afterMove(false))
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

ui.promotion.addEventListener('click', (event) => {
  const button = event.target.closest('button[data-piece]')
  if (!button || !state.promotion) return
  const {from, to} = state.promotion
  state.promotion = null
  ui.promotion.hidden = true
  if (button.dataset.piece) playHuman({from, to, promotion: button.dataset.piece})
  else refresh()
})

// ---- after every move ------------------------------------------------------------------

function afterMove(byEngine) {
  state.end = gameEnd(state.game)
  refresh(true)
  if (!state.end && !byEngine && state.game.turn() !== state.human) engineMove()
}

// Board, markers, move list, buttons and status from the game as it stands.
function refresh(animated = false) {
  board.setPosition(state.game.fen(), animated)
  board.removeMarkers(LAST_MOVE)
  board.removeMarkers(CHECK)
  const history = state.game.history({verbose: true})
  const last = history[history.length - 1]
  if (last) {
    board.addMarker(LAST_MOVE, last.from)
    board.addMarker(LAST_MOVE, last.to)
  }
  if (state.game.inCheck()) board.addMarker(CHECK, kingSquare(state.game.turn()))
  showMoves(history)

  const inputColor = humanToMove() ? state.human : state.promotion ? state.inputColor : null
  if (inputColor !== state.inputColor) {
    if (state.inputColor) board.disableMoveInput()
    if (inputColor) board.enableMoveInput(onMoveInput, inputColor === 'w' ? COLOR.white : COLOR.black)
    state.inputColor = inputColor
  }
  ui.takeBack.disabled = !canTakeBack()

  if (state.end) {
    ui.banner.textContent = `${state.end.reason} (${state.end.result})`
    ui.banner.hidden = false
    showStatus('Game over. Start a new game, take back a move or set up a position.')
  } else {
    ui.banner.hidden = true
    if (state.thinking) showStatus('Pellandor is thinking…', 'thinking')
    else if (state.promotion) showStatus('Choose the piece to promote to.')
    else if (state.game.turn() === state.human) showStatus(`Your move (${state.human === 'w' ? 'White' : 'Black'}).`)
    else showStatus('Pellandor is to move.')
  }
  document.body.dataset.state = state.end ? 'over' : state.thinking ? 'engine'
    : state.game.turn() === state.human ? 'human' : 'waiting'
  document.body.dataset.plies = String(history.length)
}

function kingSquare(color) {
  for (const row of state.game.board()) {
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
    const span = document.createElement('span')
    span.className = 'move'
    span.textContent = move.san
    span.dataset.move = moveText(move)
    item.appendChild(span)
    if (move.color === 'b') number++
  })
  ui.moves.scrollTop = ui.moves.scrollHeight
}

function showStatus(text, kind = '') {
  ui.status.textContent = text
  ui.status.className = 'status ' + kind
}

// ---- the buttons -----------------------------------------------------------------------

function newGame(startFen = null) {
  state.game = startFen ? new Chess(startFen) : new Chess()
  state.startFen = startFen
  state.end = gameEnd(state.game)
  state.thinking = false
  state.promotion = null
  state.restarts = 0
  ui.promotion.hidden = true
  board.cancelMoveInput()
  clearThinking()
  startEngine()
  setOrientation(state.human)
  refresh()
  if (!state.end && state.game.turn() !== state.human) engineMove()
}

// A take-back returns to the human's turn with the human's last move undone; during the
// engine's search it ends that search (with the engine: a new one starts).
function canTakeBack() {
  return !state.promotion && state.game.history({verbose: true}).some((m) => m.color === state.human)
}

function takeBack() {
  if (!canTakeBack()) return
  if (state.thinking) {
    state.thinking = false
    startEngine()
  }
  let undone
  do {
    undone = state.game.undo()
  } while (undone && undone.color !== state.human)
  state.end = null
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
  })
}

ui.newGame.addEventListener('click', () => {
  state.human = ui.side.value
  newGame(null)
})

ui.takeBack.addEventListener('click', takeBack)

ui.flip.addEventListener('click', () => {
  setOrientation(ui.board.dataset.orientation === 'w' ? 'b' : 'w')
})

ui.book.addEventListener('change', () => {
  if (state.startFen !== null && ui.book.checked) {
    showStatus('The book is used in games from the start position only.')
  }
})

function setUpFromFen() {
  const check = checkFen(ui.fenInput.value)
  if (!check.ok) {
    ui.fenError.textContent = `Not a valid FEN: ${check.error}. Nothing was changed.`
    ui.fenError.hidden = false
    return
  }
  ui.fenError.hidden = true
  // The human plays the side to move of the position.
  state.human = check.fen.split(' ')[1]
  ui.side.value = state.human
  newGame(check.fen === DEFAULT_POSITION ? null : check.fen)
}

ui.setFen.addEventListener('click', setUpFromFen)
ui.fenInput.addEventListener('keydown', (event) => {
  if (event.key === 'Enter') setUpFromFen()
})
ui.fenInput.addEventListener('input', () => {
  ui.fenError.hidden = true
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
ui.copyFen.addEventListener('click', () => exportText(state.game.fen(), 'FEN'))

// ---- start -----------------------------------------------------------------------------

newGame(null)
