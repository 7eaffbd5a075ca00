// The engine as the opponent: one session per game, its moves and hints, and an engine that
// ends by itself replaced by a new one.
import {EngineSession} from './engine-client.js'
import {FULL_STRENGTH, levelArgs, levelOf} from './levels.js'
import {beforeAdvance} from './position.js'
import {coordinateMove} from './thinking.js'
import {spokenMove} from './typed.js'
import {announce, now, showStatus, ui} from './dom.js'
import {humanToMove, playedMoves, state} from './state.js'
import {afterMove, refresh} from './requests.js'
import {startClock} from './clock-view.js'
import {clearThinking, showThinking} from './thinking-view.js'

export const WORKER_URL = 'engine/pellandor-worker.js'
const LOG_LIMIT = 500
export const GAVE_UP = 'The engine stopped several times; start a new game to try again.'
// A search that has not answered this long after its time is over has a dead engine.
const DEADLINE_MARGIN_MS = 2000
const HINT_MS = 1000

export function log(text, direction) {
  const line = document.createElement('div')
  line.className = direction === '>' ? 'sent' : direction === '<' ? 'received' : 'note'
  line.textContent = (direction ? direction + ' ' : '') + text
  ui.log.appendChild(line)
  while (ui.log.childElementCount > LOG_LIMIT) ui.log.firstElementChild.remove()
}

// A fresh engine for the game: a new worker with a new book seed.
export function startEngine() {
  if (state.engine) state.engine.close()
  state.hinting = false
  const level = levelOf(state.level)
  const session = new EngineSession(WORKER_URL, {
    args: levelArgs(level),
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
  log(`engine starting, book seed ${session.seed}${level.level < FULL_STRENGTH ? `, level ${level.level} (-level ${level.skill})` : ''}`)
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
export function engineGame(ply = null) {
  const played = ply === null ? playedMoves() : playedMoves().slice(0, ply)
  if (state.startFen === null) return {setup: 'startpos', moves: played}
  const advance = beforeAdvance(state.startFen)
  if (!advance) return {setup: `fen ${state.startFen}`, moves: played}
  return {setup: `fen ${advance.fen}`, moves: [advance.move, ...played]}
}

// The go command's arguments and the time after which the engine is taken as dead.
function goCommand() {
  if (state.clock) {
    const t = now()
    const w = Math.round(state.clock.remaining('w', t))
    const b = Math.round(state.clock.remaining('b', t))
    const inc = state.clock.incMs
    const mine = state.game.turn() === 'w' ? w : b
    // The engine gives a move at most a tenth of its time and the increment: one silent much
    // longer is dead, and is replaced while its clock still has time.
    return {go: `wtime ${w} btime ${b} winc ${inc} binc ${inc}`,
      deadlineMs: Math.min(mine, mine / 10 + inc) + DEADLINE_MARGIN_MS}
  }
  const ms = Math.round(state.movetime * 1000)
  return {go: `movetime ${ms}`, deadlineMs: ms + DEADLINE_MARGIN_MS}
}

export async function engineMove() {
  if (state.thinking || state.end || state.passive) return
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

// Ends the engine's search (its move or a hint): a new engine takes its place.
export function stopThinking() {
  if (state.hinting && state.helper) {
    closeHelper()
    state.hinting = false
  }
  if (state.thinking || state.hinting) {
    state.thinking = false
    startEngine()
  }
}

// A hint comes from the engine at full strength: the game's own engine, or, while that one plays
// at a level, a second one started for hints.
function hintEngine() {
  if (state.level >= FULL_STRENGTH) return {session: state.engine, ready: state.engineReady}
  if (!state.helper || state.helper.closed) {
    state.helper = new EngineSession(WORKER_URL, {onLine: log, onExit: () => {}})
    state.helperReady = state.helper.start()
    state.helperReady.catch(() => {})
  }
  return {session: state.helper, ready: state.helperReady}
}

export function closeHelper() {
  if (state.helper) state.helper.close()
  state.helper = null
}

export async function askHint() {
  if (!humanToMove() || !state.loaded || state.hinting) return
  const {session, ready} = hintEngine()
  const game = state.engine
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
    await ready
    const answer = await session.search({...engineGame(), go: `movetime ${Math.max(50, Math.round(ms))}`,
      deadlineMs: ms + DEADLINE_MARGIN_MS, book: ui.book.checked && state.startFen === null},
    (line) => showThinking(line, fen))
    const move = coordinateMove(answer)
    if (move && game === state.engine && state.hinting && state.game.fen() === fen) {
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
}
