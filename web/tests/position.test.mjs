// The page's check of a FEN typed by the user, under Node.
import {test} from 'node:test'
import assert from 'node:assert/strict'
import {Chess} from 'chess.js'
import {beforeAdvance, checkFen} from '../page/position.js'

test('FENs the page refuses, with the reason', () => {
  const cases = [
    ['not a fen', /six space-delimited fields/],
    ['rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1', /8 '\/'-delimited rows/],
    ['rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1', /missing black king/],
    // A right whose king or rook has moved.
    ['k7/8/8/8/8/8/8/4K3 w K - 0 1', /castling right K needs a king on e1 and a rook on h1/],
    ['r3k3/8/8/8/8/8/8/4K3 b k - 0 1', /^castling right k needs a king on e8 and a rook on h8/],
    ['4k2r/8/8/8/8/8/8/R4K2 w Qk - 0 1', /castling right Q needs a king on e1 and a rook on a1/],
    ['4k2r/8/8/8/8/8/8/R3K3 w Qq - 0 1', /castling right q needs/],
    ['4k2r/8/8/8/8/8/8/R3K3 w QR - 0 1', /castling/],
    // A '-' among the letters, which chess.js lets through.
    ['r3k2r/8/8/8/8/8/8/R3K2R w K- - 0 1', /castling availability is invalid/],
    ['r3k2r/8/8/8/8/8/8/R3K2R w -k - 0 1', /castling availability is invalid/],
    ['r3k2r/8/8/8/8/8/8/R3K2R b -- - 0 1', /castling availability is invalid/],
    // An en passant square that no two-square advance can have left.
    ['rnbqkbnr/pppp1ppp/8/8/3p4/8/PPPPPPPP/RNBQKBNR b KQkq e3 0 1', /en passant square e3 needs a pawn that has just moved from e2 to e4/],
    ['rnbqkbnr/pppp1ppp/8/8/3pP3/4P3/PPP2PPP/RNBQKBNR b KQkq e3 0 1', /en passant square e3 needs/],
    ['rnbqkbnr/pppp1ppp/8/8/3pP3/8/PPPPPPPP/RNBQKBNR b KQkq e3 0 1', /en passant square e3 needs/],
    ['rnbqkbnr/pppp1ppp/8/8/3pN3/8/PPPP1PPP/RNBQKB1R b KQkq e3 0 1', /en passant square e3 needs/],
    ['rnbqkbnr/ppp1pppp/3p4/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3', /en passant square d6 needs a pawn that has just moved from d7 to d5/],
    // Black, who has just moved, left the king attacked: White could take it.
    ['k6R/8/8/8/8/8/8/K7 w - - 0 1', /the side not to move \(Black\) is in check/],
    ['K5r1/8/8/8/8/8/8/7k b - - 0 1', /the side not to move \(White\) is in check/],
  ]
  for (const [fen, reason] of cases) {
    const result = checkFen(fen)
    assert.equal(result.ok, false, fen)
    assert.match(result.error, reason, fen)
    assert.doesNotMatch(result.error, /Invalid FEN/, 'no repeated prefix')
  }
})

test('FENs without counters are taken; PGN and trailing text are named', () => {
  const start = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -'
  assert.deepEqual(checkFen(start), {ok: true, fen: start + ' 0 1'})
  assert.deepEqual(checkFen('  8/8/4k3/8/8/3RK3/8/8 b - -  '), {ok: true, fen: '8/8/4k3/8/8/3RK3/8/8 b - - 0 1'})
  assert.deepEqual(checkFen(start + ' 7'), {ok: true, fen: start + ' 7 1'})
  for (const [text, reason, pgn] of [
    ['[Event "Casual"]\n[White "Me"]\n\n1. e4 e5 2. Nf3 *', /PGN/, true],
    ['1. e4 e5 2. Nf3 Nc6', /PGN/, true],
    ['1.d4 d5', /PGN/, true],
    [start + ' 0 1 and more', /six fields; remove what follows them: "and more"/, false],
    [start + ' 0 1 0', /six fields.*"0"/, false],
  ]) {
    const result = checkFen(text)
    assert.equal(result.ok, false, text)
    assert.match(result.error, reason, text)
    assert.equal(!!result.pgn, pgn, text)
    assert.doesNotMatch(result.error, /move number|positive integer/, text)
  }
})

test('FENs the page takes, written as chess.js writes them', () => {
  const cases = [
    ['rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1', 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1'],
    ['  r3k2r/8/8/8/8/8/8/R3K2R   b KQkq - 3 20 ', 'r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 3 20'],
    // The side to move may be in check; an en passant square no pawn can use is dropped.
    ['k6R/8/8/8/8/8/8/K7 b - - 0 1', 'k6R/8/8/8/8/8/8/K7 b - - 0 1'],
    ['rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1', 'rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1'],
  ]
  for (const [fen, written] of cases) assert.deepEqual(checkFen(fen), {ok: true, fen: written}, fen)
})

test('the position before the two-square advance of an en passant square', () => {
  const cases = [
    ['rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3',
      {fen: 'rnbqkbnr/pppppppp/8/4P3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2', move: 'd7d5'}],
    ['rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 3',
      {fen: 'rnbqkbnr/pppp1ppp/8/8/4p3/8/PPPPPPPP/RNBQKBNR w KQkq - 0 3', move: 'd2d4'}],
    ['4k3/8/8/8/Pp6/8/8/4K3 b - a3 0 40', {fen: '4k3/8/8/8/1p6/8/P7/4K3 w - - 0 40', move: 'a2a4'}],
    ['4k3/8/8/6Pp/8/8/8/4K3 w - h6 0 41', {fen: '4k3/7p/8/6P1/8/8/8/4K3 b - - 0 40', move: 'h7h5'}],
  ]
  for (const [fen, before] of cases) {
    assert.deepEqual(beforeAdvance(fen), before, fen)
    const game = new Chess(before.fen)
    game.move({from: before.move.slice(0, 2), to: before.move.slice(2)})
    assert.equal(game.fen(), fen, `${before.move} from the position before leads to ${fen}`)
  }
  assert.equal(beforeAdvance('rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1'), null)
})
