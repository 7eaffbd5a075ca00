// The engine's thinking as the page shows it: depth, score, nodes, speed, its line, and the
// evaluation bar.
import {DEFAULT_POSITION} from 'chess.js'
import {coordinateMove, countText, mateMoves, parseEngineLine, scoreText, variationText, whiteShare} from './thinking.js'
import {ui} from './dom.js'
import {playedMoves, state} from './state.js'
import {drawArrows} from './board-view.js'

export function clearThinking() {
  const t = ui.thinking
  for (const key of ['depth', 'score', 'nodes', 'speed']) t[key].textContent = '–'
  t.label.textContent = 'Line'
  t.pv.textContent = ''
  ui.thinking.pv.dataset.moves = '0'
  state.pvArrow = null
  drawArrows()
}

export function showThinking(line, fen) {
  const info = parseEngineLine(line)
  const t = ui.thinking
  const searcher = fen.split(' ')[1]
  if (info.kind === 'thinking') {
    const shown = showLine('Line', fen, info.pv)
    const mateIn = info.mate != null ? Math.abs(info.mate) : shown.mates ? mateMoves(shown.played) : null
    t.depth.textContent = String(info.depth)
    // The score is Pellandor's, also when it searches for the human's hint.
    const engine = state.human === 'w' ? 'b' : 'w'
    t.score.textContent = scoreText(info.score == null || searcher === engine ? info.score : -info.score, mateIn)
    t.nodes.textContent = countText(info.nodes)
    showEval(info.score, searcher, mateIn)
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

export function showLine(label, fen, pv) {
  const shown = variationText(fen, pv)
  ui.thinking.label.textContent = label
  ui.thinking.pv.textContent = shown.text
  ui.thinking.pv.dataset.moves = String(shown.played)
  return shown
}

// The evaluation bar: White's share from a score of the side `searcher`, its text the score for
// White (`mateIn`: the moves to a mate the score stands for, when known).
export function showEval(cp, searcher, mateIn = null) {
  const share = whiteShare(cp, searcher)
  ui.evalFill.style.height = `${share}%`
  ui.evalFill.style.setProperty('--share', `${share}%`)
  ui.evalBar.setAttribute('aria-valuenow', String(share))
  const forWhite = cp == null ? '' : scoreText(searcher === 'w' ? cp : -cp, mateIn)
  ui.evalText.textContent = forWhite
  ui.evalBar.setAttribute('aria-valuetext', `${forWhite || 'level'} for White`)
  ui.evalBar.dataset.share = String(share)
}
