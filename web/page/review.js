// Going through the game: the move list with the opening's name, the review buttons and keys,
// playing on from a position viewed, and the analysis of the whole game by the engine.
import {Chess, DEFAULT_POSITION} from 'chess.js'
import {coordinateMove, gameEnd, mateMoves, moveText, parseEngineLine, scoreText, variationText, whiteShare} from './thinking.js'
import {MARKS, MATE_SCORE, forWhite, judgeMoves, summary} from './analysis.js'
import {openingText} from './openings.js'
import {EngineSession} from './engine-client.js'
import {NAMES, ui} from './dom.js'
import {currentAnalysis, gameAt, gameKey, shownGame, shownPly, state} from './state.js'
import {refresh} from './requests.js'
import {drawArrows, flipBoard, setOrientation} from './board-view.js'
import {WORKER_URL, engineGame, engineMove, log, stopThinking} from './engine-play.js'
import {clearThinking, showEval, showLine} from './thinking-view.js'
import {startClock} from './clock-view.js'
import {ask} from './dialogs.js'
import {keep} from './persist.js'

// The engine's time for each position of an analysis.
export const ANALYSIS_MS = 500

export function setView(ply) {
  const n = state.game.history().length
  if (state.editing) return
  state.view = ply === null || ply >= n ? null : Math.max(0, ply)
  if (state.picked) state.picked = null
  refresh()
}

export function showMoves(history) {
  ui.moves.replaceChildren()
  const judged = currentAnalysis()?.judged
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
    button.dataset.san = move.san
    button.dataset.ply = String(i + 1)
    const mark = judged?.[i]?.mark
    if (mark) {
      const span = document.createElement('span')
      span.className = `mark mark-${MARKS.find((m) => m.mark === mark).word.toLowerCase()}`
      span.textContent = mark
      span.title = MARKS.find((m) => m.mark === mark).word
      button.appendChild(span)
      button.dataset.mark = mark
    }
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

// The name of the opening reached by the moves shown, above the list.
export function showOpening(history) {
  const found = state.openings && state.startFen === null ? state.openings.find(history.map((m) => m.san)) : null
  ui.opening.hidden = !found
  ui.opening.textContent = found ? openingText(found) : ''
  ui.opening.dataset.eco = found ? found.eco : ''
}

ui.moves.addEventListener('click', (event) => {
  const button = event.target.closest('button[data-ply]')
  if (button) setView(Number(button.dataset.ply))
})
ui.reviewFirst.addEventListener('click', () => setView(0))
ui.reviewBack.addEventListener('click', () => setView(shownPly() - 1))
ui.reviewForward.addEventListener('click', () => setView(shownPly() + 1))
ui.reviewLast.addEventListener('click', () => setView(null))

document.addEventListener('keydown', (event) => {
  const target = event.target
  // On the board the arrow keys move its cursor while it is shown; Home and End still review.
  if (target === ui.board && state.cursorOn && event.key.startsWith('Arrow')) return
  if (target.closest?.('input, textarea, select, #promotion, dialog, [role="radiogroup"]')) return
  if (event.altKey || event.ctrlKey || event.metaKey) return
  if (event.key === 'f' || event.key === 'F') {
    if (state.editing) return
    event.preventDefault()
    flipBoard()
    keep()
    return
  }
  const to = {ArrowLeft: shownPly() - 1, ArrowRight: shownPly() + 1, Home: 0, End: null}
  if (!(event.key in to)) return
  event.preventDefault()
  setView(to[event.key])
})

// Plays on from the position viewed: the moves after it are dropped.
ui.playFromHere.addEventListener('click', async () => {
  if (state.view === null) return
  if (!(await ask('Play on from this position? The moves after it will be dropped.', 'Play from here', 'Cancel'))) return
  if (state.view === null) return
  stopThinking()
  const ply = state.view
  const game = gameAt(ply)
  state.game = game
  state.view = null
  state.end = gameEnd(game)
  state.hint = null
  state.premove = null
  if (state.imported) state.human = game.turn()
  if (state.clock) {
    state.clock.stop(performance.now())
    startClock()
  }
  clearThinking()
  setOrientation(state.human)
  refresh()
  if (!state.end && game.turn() !== state.human) engineMove()
})

// ---- analysis ----------------------------------------------------------------------------

// The evaluation of a position the game ended in, without a search.
function endEvaluation(game) {
  if (game.isCheckmate()) return {white: forWhite(-2 * MATE_SCORE, game.turn()), best: null, pv: [], depth: null, mateIn: 0}
  return {white: 0, best: null, pv: [], depth: null, mateIn: null}
}

// Searches every position of the game in an engine of its own (with no book), then judges the
// moves. The play engine is left alone; Cancel ends the analysis' engine at once.
async function analyseGame() {
  if (state.analysing || !canAnalyse()) return
  const key = gameKey()
  const history = state.game.history({verbose: true})
  const session = new EngineSession(WORKER_URL, {onLine: log, onExit: () => {}})
  const run = {session, done: 0, total: history.length + 1}
  state.analysing = run
  ui.analysisNote.textContent = ''
  showProgress()
  refresh()
  const evals = []
  try {
    await session.start()
    const game = new Chess(state.startFen || DEFAULT_POSITION)
    for (let ply = 0; ply <= history.length; ply++) {
      if (ply > 0) game.move(history[ply - 1])
      const fen = game.fen()
      if (gameEnd(game) && game.moves().length === 0) {
        evals.push(endEvaluation(game))
      } else {
        let last = null
        const answer = await session.search({...engineGame(ply), go: `movetime ${ANALYSIS_MS}`,
          deadlineMs: ANALYSIS_MS + 5000, book: false}, (line) => {
          const info = parseEngineLine(line)
          if (info.kind === 'thinking' && info.score != null) last = info
        })
        const shown = last ? variationText(fen, last.pv) : {played: 0, mates: false}
        evals.push({white: last ? forWhite(last.score, game.turn()) : 0, best: coordinateMove(answer) ? answer : null,
          pv: last ? last.pv.slice(0, shown.played) : [], depth: last ? last.depth : null,
          mateIn: last?.mate != null ? Math.abs(last.mate) : shown.mates ? mateMoves(shown.played) : null})
      }
      if (state.analysing !== run) return
      run.done = ply + 1
      showProgress()
    }
  } catch (error) {
    if (state.analysing === run) {
      state.analysing = null
      ui.analysisNote.textContent = `The analysis stopped: ${error.message}.`
      showProgress()
      refresh()
    }
    session.close()
    return
  }
  session.close()
  if (state.analysing !== run) return
  state.analysing = null
  const judged = judgeMoves(evals, history)
  state.analysis = {key, evals, judged, sides: summary(judged)}
  showProgress()
  const marks = judged.filter((j) => j.mark).length
  ui.analysisNote.textContent = `Analysis done: ${marks} move${marks === 1 ? '' : 's'} marked. Click a point of the graph or a move to see it.`
  refresh()
}

export function cancelAnalysis() {
  if (!state.analysing) return
  state.analysing.session.close()
  state.analysing = null
  showProgress()
}

function canAnalyse() {
  return state.game.history().length > 0 && !state.analysing && !state.thinking && !state.editing &&
    (!!state.end || state.imported) && !currentAnalysis()
}

function showProgress() {
  const run = state.analysing
  ui.analysisProgress.hidden = !run
  if (!run) return
  ui.analysisBar.max = run.total
  ui.analysisBar.value = run.done
  ui.analysisCount.textContent = `Analysing: ${run.done} of ${run.total} positions`
}

ui.analyse.addEventListener('click', analyseGame)
ui.analysisCancel.addEventListener('click', () => {
  cancelAnalysis()
  ui.analysisNote.textContent = 'Analysis cancelled.'
  refresh()
})

// "12." or "12...": the number of the game's move `ply` (from 1).
function moveNumber(ply) {
  const start = new Chess(state.startFen || DEFAULT_POSITION)
  const i = ply - 1 + (start.turn() === 'b' ? 1 : 0)
  return `${start.moveNumber() + Math.floor(i / 2)}${i % 2 === 0 ? '.' : '...'}`
}

// A score for White as text: "+0.35", "−M2".
function whiteText(evaluation) {
  return scoreText(evaluation.white, evaluation.mateIn || null)
}

function showGraph(analysis) {
  const svg = ui.evalGraph
  const n = analysis.evals.length - 1
  const width = Math.max(1, n)
  svg.setAttribute('viewBox', `0 0 ${width} 100`)
  const y = (e) => 100 - whiteShare(e.white, 'w')
  const points = analysis.evals.map((e, i) => `${i},${y(e).toFixed(1)}`)
  const ns = 'http://www.w3.org/2000/svg'
  const area = document.createElementNS(ns, 'polygon')
  area.setAttribute('class', 'graph-white')
  area.setAttribute('points', `0,100 ${points.join(' ')} ${n},100`)
  const middle = document.createElementNS(ns, 'line')
  middle.setAttribute('class', 'graph-middle')
  Object.entries({x1: 0, y1: 50, x2: width, y2: 50}).forEach(([k, v]) => middle.setAttribute(k, String(v)))
  const here = document.createElementNS(ns, 'line')
  here.setAttribute('class', 'graph-here')
  Object.entries({x1: shownPly(), y1: 0, x2: shownPly(), y2: 100}).forEach(([k, v]) => here.setAttribute(k, String(v)))
  svg.replaceChildren(area, middle, here)
  for (const j of analysis.judged) {
    if (!j.mark) continue
    const dot = document.createElementNS(ns, 'line')
    dot.setAttribute('class', `graph-mark mark-${MARKS.find((m) => m.mark === j.mark).word.toLowerCase()}`)
    Object.entries({x1: j.ply, y1: y(analysis.evals[j.ply]), x2: j.ply, y2: y(analysis.evals[j.ply])}).forEach(([k, v]) => dot.setAttribute(k, String(v)))
    dot.dataset.ply = String(j.ply)
    svg.appendChild(dot)
  }
  const marked = analysis.judged.filter((j) => j.mark).length
  svg.setAttribute('aria-label', `Evaluation graph of ${n} moves, ${marked} marked; the moves themselves are in the list above`)
}

ui.evalGraph.addEventListener('click', (event) => {
  const analysis = currentAnalysis()
  if (!analysis) return
  const box = ui.evalGraph.getBoundingClientRect()
  const n = analysis.evals.length - 1
  setView(Math.round(((event.clientX - box.left) / box.width) * n))
})

function showSummary(analysis) {
  const rows = ['w', 'b'].map((color) => {
    const side = analysis.sides[color]
    const row = document.createElement('tr')
    const who = color === state.human ? 'You' : 'Pellandor'
    const head = document.createElement('th')
    head.scope = 'row'
    head.textContent = state.imported ? NAMES[color] : `${NAMES[color]} (${who})`
    row.appendChild(head)
    for (const value of [side.inaccuracies, side.mistakes, side.blunders, side.averageLoss]) {
      const cell = document.createElement('td')
      cell.textContent = String(value)
      row.appendChild(cell)
    }
    row.dataset.color = color
    return row
  })
  ui.analysisSummary.tBodies[0].replaceChildren(...rows)
}

// What the analysis says about the position viewed: the move that led to it, judged, with the
// better move and its line; and in the thinking panel the engine's line from it.
function showViewed(analysis) {
  const ply = shownPly()
  const evaluation = analysis.evals[ply]
  const game = shownGame()
  const t = ui.thinking
  t.depth.textContent = evaluation.depth == null ? '–' : String(evaluation.depth)
  t.score.textContent = whiteText(evaluation) + ' (White)'
  t.nodes.textContent = '–'
  t.speed.textContent = '–'
  showLine('Analysis', game.fen(), evaluation.pv)
  showEval(evaluation.white, 'w', evaluation.mateIn || null)
  const judged = analysis.judged[ply - 1]
  if (!judged) {
    ui.analysisNote.textContent = ply === 0 ? 'The start position.' : ''
    return
  }
  const before = analysis.evals[ply - 1]
  const move = state.game.history()[ply - 1]
  const number = moveNumber(ply)
  const scores = `(${whiteText(before)} → ${whiteText(evaluation)})`
  if (!judged.mark) {
    ui.analysisNote.textContent = `${number} ${move} ${scores}`
    return
  }
  const line = before.pv.length ? variationText(gameAt(ply - 1).fen(), before.pv.slice(0, 6)).text : ''
  const best = line ? line.replace(/^\d+\.+\s*/, '').split(' ')[0] : ''
  ui.analysisNote.textContent = `${number} ${move}${judged.mark} ${judged.word} ${scores}.` +
    (best ? ` Better was ${best}: ${line}.` : '')
}

// The graph, the summary and the judgement of the position viewed, once the game is analysed.
export function showAnalysis() {
  const analysis = currentAnalysis()
  ui.analyse.disabled = !canAnalyse()
  ui.analyse.hidden = !!analysis
  ui.analysis.hidden = !analysis
  if (!analysis) return
  showGraph(analysis)
  showSummary(analysis)
  showViewed(analysis)
  drawArrows()
}

// Notes for the PGN: per move its evaluation, and for a marked move its NAG, word and the
// better line; [] without an analysis of this game.
export function analysisNotes() {
  const analysis = currentAnalysis()
  if (!analysis) return []
  return analysis.judged.map((j) => {
    const after = analysis.evals[j.ply]
    const before = analysis.evals[j.ply - 1]
    const evalText = after.mateIn != null ? `#${after.white > 0 ? '' : '-'}${after.mateIn}` : (after.white / 100).toFixed(2)
    // No evaluation for a position mated.
    const note = {comment: after.mateIn === 0 ? '' : `[%eval ${evalText}]`}
    if (j.mark) {
      const from = gameAt(j.ply - 1)
      const line = variationText(from.fen(), before.pv.slice(0, 6))
      const sans = []
      const replay = new Chess(from.fen())
      for (const text of before.pv.slice(0, line.played)) sans.push(replay.move(coordinateMove(text)).san)
      note.nag = j.nag
      note.comment = `${note.comment} ${j.word}.${sans.length ? ` Better was ${sans[0]}.` : ''}`.trim()
      if (sans.length) note.variation = sans
    }
    return note
  })
}
