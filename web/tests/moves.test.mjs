// Typed moves and chess clocks, under Node.
import {test} from 'node:test'
import assert from 'node:assert/strict'
import {Chess} from 'chess.js'
import {legalSan, spokenMove, typedMove} from '../page/typed.js'
import {GameClock, clockText, parseTimeControl} from '../page/clock.js'

test('typed moves in standard notation and in coordinates', () => {
  const start = new Chess()
  const castling = new Chess('r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1')
  const promotion = new Chess('1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1')
  const knights = new Chess('4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1')
  const cases = [
    [start, 'e4', 'e4'], [start, 'Nf3', 'Nf3'], [start, 'nf3', 'Nf3'], [start, 'e2e4', 'e4'],
    [start, 'e2-e4', 'e4'], [start, ' g1f3 ', 'Nf3'], [start, 'Nf3!?', 'Nf3'],
    [castling, 'O-O', 'O-O'], [castling, '0-0', 'O-O'], [castling, 'o-o-o', 'O-O-O'], [castling, 'e1g1', 'O-O'],
    [castling, 'Ra8+', 'Rxa8+'], [castling, 'Rxa8', 'Rxa8+'],
    [promotion, 'a8=Q', 'a8=Q'], [promotion, 'a8q', 'a8=Q'], [promotion, 'a7a8n', 'a8=N'], [promotion, 'axb8=R', 'axb8=R+'],
    [promotion, 'ab8=Q', 'axb8=Q+'],
    [knights, 'Nbd2', 'Nbd2'], [knights, 'Nfd2', 'Nfd2'],
  ]
  for (const [game, text, san] of cases) {
    const found = typedMove(game, text)
    assert.equal(found.error, undefined, `${text} in ${game.fen()}`)
    assert.equal(found.move.san, san, `${text} in ${game.fen()}`)
  }
  for (const [game, text, reason] of [
    [start, '', /Type a move/], [start, 'e5', /not a legal move/], [start, 'Ke2', /not a legal move/],
    [start, 'e2e5', /not a legal move/], [promotion, 'a8', /promotes/], [promotion, 'a7a8', /promotes/],
    [knights, 'Nd2', /not a legal move/], [start, 'hello', /not a legal move/],
  ]) {
    assert.match(typedMove(game, text).error || '', reason, `${text} in ${game.fen()}`)
  }
  assert.equal(legalSan(start).length, 20)
})

test('moves in words for a screen reader', () => {
  for (const [san, words] of [
    ['e4', 'pawn to e4'], ['Nxf3+', 'knight takes f3, check'], ['O-O', 'castles kingside'],
    ['O-O-O#', 'castles queenside, checkmate'], ['exd8=Q', 'pawn e takes d8 promotes to queen'],
    ['Rad1', 'rook a to d1'],
  ]) assert.equal(spokenMove(san), words, san)
})

test('time controls and clocks', () => {
  assert.deepEqual(parseTimeControl('3+2'), {baseMs: 180000, incMs: 2000})
  assert.deepEqual(parseTimeControl(' 0.5 + 0 '), {baseMs: 30000, incMs: 0})
  for (const bad of ['', '3', '3+', '+2', 'a+b', '0+0', '-1+0', '601+0', '1+3601']) assert.equal(parseTimeControl(bad), null, bad)

  const clock = new GameClock({baseMs: 60000, incMs: 2000})
  clock.start('w', 0)
  assert.equal(clock.remaining('w', 1500), 58500)
  assert.equal(clock.remaining('b', 1500), 60000, 'the clock of the side not to move stands')
  clock.moved('w', 1500)
  assert.equal(clock.remaining('w', 5000), 60500, 'the increment after the move, then the clock stands')
  assert.equal(clock.remaining('b', 5000), 56500)
  assert.equal(clock.flagged(5000), null)
  assert.equal(clock.flagged(1500 + 60000), 'b')
  assert.equal(clock.remaining('b', 1e9), 0)
  clock.stop(3000)
  assert.equal(clock.remaining('b', 1e9), 58500, 'a stopped clock keeps its time')
  assert.equal(clock.running, null)

  for (const [ms, text] of [[185000, '3:05'], [9400, '9.4'], [10000, '0:10'], [3725000, '1:02:05'], [-5, '0.0']]) {
    assert.equal(clockText(ms), text, String(ms))
  }
})
