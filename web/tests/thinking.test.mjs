// The page's reading of the engine's lines and its standard-notation variations, under Node.
import {test} from 'node:test'
import assert from 'node:assert/strict'
import {Chess} from 'chess.js'
import {coordinateMove, gameEnd, mateMoves, parseEngineLine, scoreText, variationText, whiteShare} from '../page/thinking.js'

test('engine lines are classified with their figures', () => {
  const cases = [
    ['info depth 3 score cp 25 time 120 nodes 4567 pv e2e4 e7e5 ',
      {kind: 'thinking', depth: 3, score: 25, mate: null, timeMs: 120, nodes: 4567, pv: ['e2e4', 'e7e5']}],
    ['info depth 7 score cp -1340 time 0 nodes 12 pv e1g1 ',
      {kind: 'thinking', depth: 7, score: -1340, mate: null, timeMs: 0, nodes: 12, pv: ['e1g1']}],
    // With -gui: seldepth and nps in the line, mates as "score mate N".
    ['info depth 8 seldepth 9 score mate 1 time 2 nodes 255599 nps 127799500 pv a1a8 ',
      {kind: 'thinking', depth: 8, score: 200000, mate: 1, timeMs: 2, nodes: 255599, pv: ['a1a8']}],
    ['info depth 6 seldepth 8 score mate -2 time 5 nodes 900 nps 1000 pv g8h8 a1a8 ',
      {kind: 'thinking', depth: 6, score: -200000, mate: -2, timeMs: 5, nodes: 900, pv: ['g8h8', 'a1a8']}],
    ['info depth 9 currmove e2e4 currmovenumber 3', {kind: 'other', text: 'info depth 9 currmove e2e4 currmovenumber 3'}],
    ['info time 52 nps 17204906', {kind: 'summary', timeMs: 52, nps: 17204906}],
    ['info time 0 nps 2147483647', {kind: 'summary', timeMs: 0, nps: 2147483647}],
    ['Analysed:900522', {kind: 'analysed', nodes: 900522}],
    ['info pv e2e4 e7e5 g1f3 ', {kind: 'book', pv: ['e2e4', 'e7e5', 'g1f3']}],
    ['bestmove e7e8q', {kind: 'bestmove', move: 'e7e8q'}],
    ['bestmove 0000', {kind: 'bestmove', move: '0000'}],
    ['**pellandor mated**', {kind: 'other', text: '**pellandor mated**'}],
    ['readyok', {kind: 'other', text: 'readyok'}],
    ['--------------------', {kind: 'other', text: '--------------------'}],
  ]
  for (const [line, expected] of cases) assert.deepEqual(parseEngineLine(line), expected, line)
})

test('coordinate moves are read with their promotion and nothing else', () => {
  assert.deepEqual(coordinateMove('e7e8q'), {from: 'e7', to: 'e8', promotion: 'q'})
  assert.deepEqual(coordinateMove('e1g1'), {from: 'e1', to: 'g1'})
  for (const text of ['0000', 'e2-e4', 'O-O', 'e7e8k', 'i2i4', 'e2e4 ']) assert.equal(coordinateMove(text), null, text)
})

test('a variation in SAN stops at the first move chess.js refuses', () => {
  const start = new Chess().fen()
  const cases = [
    // Kf7 walks into the queen's check: the search's pseudo-legal line goes on, the text not.
    [start, ['e2e4', 'f7f5', 'd1h5', 'e8f7', 'g1f3'], '1. e4 f5 2. Qh5+', 3],
    [start, ['e2e4', 'zz99', 'e7e5'], '1. e4', 1],
    [start, ['e2e5'], '', 0],
    ['r3k2r/pPpppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 12', ['b7a8n', 'e8g8', 'e1g1'], '12. bxa8=N O-O 13. O-O', 3],
    // The knight took the rook that long castling needs.
    ['r3k2r/pPpppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 12', ['b7a8n', 'e8c8', 'e1g1'], '12. bxa8=N', 1],
    ['4k3/8/8/8/8/8/8/4K2R b K - 5 40', ['e8d7', 'h1h7'], '40... Kd7 41. Rh7+', 2],
  ]
  for (const [fen, pv, text, played] of cases) {
    assert.deepEqual(variationText(fen, pv), {text, played, mates: false}, pv.join(' '))
  }
})

test('scores are shown in pawns with their sign', () => {
  assert.equal(scoreText(35), '+0.35')
  assert.equal(scoreText(-120), '\u22121.20')
  assert.equal(scoreText(0), '0.00')
  assert.equal(scoreText(99999), '+999.99')
  assert.equal(scoreText(199990), '+mate')
  assert.equal(scoreText(-199990), '\u2212mate')
  assert.equal(scoreText(199990, 2), '+M2')
  assert.equal(scoreText(-199990, 1), '\u2212M1')
  assert.equal(scoreText(350, 2), '+3.50', 'no mate below the mate scores')
})

test('a variation that ends in mate gives the mate distance', () => {
  const cases = [
    // White mates in one; then in two with the defence between.
    ['6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1', ['a1a8'], 1],
    ['6k1/5ppp/8/8/8/8/8/RR4K1 w - - 0 1', ['a1a7', 'g8h8', 'b1b8'], 2],
    // Black searched and is mated: the opponent mates in one.
    ['6k1/5ppp/8/8/8/8/8/R5K1 b - - 0 1', ['g8h8', 'a1a8'], 1],
  ]
  for (const [fen, pv, moves] of cases) {
    const shown = variationText(fen, pv)
    assert.equal(shown.mates, true, pv.join(' '))
    assert.equal(mateMoves(shown.played), moves, pv.join(' '))
  }
  // A variation cut short by an illegal move does not end in mate.
  assert.equal(variationText('6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1', ['a1a7', 'g8g9']).mates, false)
})

test('the evaluation bar: the share of White from the score of the searching side', () => {
  assert.equal(whiteShare(0, 'w'), 50)
  assert.equal(whiteShare(null, 'b'), 50)
  assert.ok(whiteShare(300, 'w') > 70 && whiteShare(300, 'w') < 100)
  assert.ok(Math.abs(whiteShare(300, 'b') - (100 - whiteShare(300, 'w'))) < 0.2, 'a score of Black counts against White')
  assert.equal(whiteShare(199990, 'b'), 0)
  assert.equal(whiteShare(-199990, 'b'), 100)
  assert.ok(whiteShare(2000, 'w') < 100, 'only a mate fills the bar')
})

test('the end of a game as chess.js decides it', () => {
  const threefold = new Chess()
  for (const san of ['Nf3', 'Nf6', 'Ng1', 'Ng8', 'Nf3', 'Nf6', 'Ng1', 'Ng8']) threefold.move(san)
  const mated = new Chess()
  for (const san of ['f3', 'e5', 'g4', 'Qh4#']) mated.move(san)
  const cases = [
    [mated, {result: '0-1', reason: 'Checkmate: Black wins'}],
    [new Chess('7k/5Q2/6K1/8/8/8/8/8 b - - 0 1'), {result: '1/2-1/2', reason: 'Stalemate: draw'}],
    [new Chess('8/8/4k3/8/8/3NK3/8/8 w - - 0 1'), {result: '1/2-1/2', reason: 'Draw by insufficient material'}],
    [threefold, {result: '1/2-1/2', reason: 'Draw by threefold repetition'}],
    [new Chess('8/8/4k3/8/8/3RK3/8/8 w - - 100 90'), {result: '1/2-1/2', reason: 'Draw by the fifty-move rule'}],
    [new Chess('8/8/4k3/8/8/3RK3/8/8 w - - 99 90'), null],
    [new Chess('6k1/5Q2/6K1/8/8/8/8/8 b - - 0 1'), null],
  ]
  for (const [game, expected] of cases) assert.deepEqual(gameEnd(game), expected, game.fen())
})
