// The pure parts of review and analysis, files and links, under Node: moves judged from
// evaluations, PGN split and written, links, opening names, premoves and castling onto a rook,
// whether a side can still mate.
import {test} from 'node:test'
import assert from 'node:assert/strict'
import fs from 'node:fs'
import path from 'node:path'
import {Chess} from 'chess.js'
import {MATE_SCORE, judgeMoves, summary, winningChances} from '../page/analysis.js'
import {gameLabel, splitGames, stripBom, tagsOf, writePgn} from '../page/pgn.js'
import {linkHash, readLinkHash} from '../page/links.js'
import {OpeningIndex, openingText, parseOpenings} from '../page/openings.js'
import {kingOntoRook, premoveMove, premoveTargets} from '../page/input-moves.js'
import {canCheckmate} from '../page/position.js'

const WEB = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..')

test('winning chances: even at 0, a mate at ±1, monotonic', () => {
  assert.equal(winningChances(0), 0)
  assert.equal(winningChances(MATE_SCORE * 2), 1)
  assert.equal(winningChances(-MATE_SCORE * 2), -1)
  let last = -1
  for (let cp = -2000; cp <= 2000; cp += 100) {
    const w = winningChances(cp)
    assert.ok(w > last && w < 1 && w > -1, `${cp}: ${w}`)
    last = w
  }
})

test('moves judged: marks by the chances lost, none for the engine\'s own move, per side', () => {
  const e = (white, best = null) => ({white, best})
  const moves = [
    {color: 'w', from: 'e2', to: 'e4'},   // +20 -> +30: no loss
    {color: 'b', from: 'e7', to: 'e5'},   // +30 -> +120: an inaccuracy for Black (about 0.16)
    {color: 'w', from: 'g1', to: 'f3'},   // +120 -> -150: a blunder for White
    {color: 'b', from: 'b8', to: 'c6'},   // -150 -> +200, but the engine's own choice: no mark
    {color: 'w', from: 'f1', to: 'c4'},   // +200 -> mate for Black: a blunder
    {color: 'b', from: 'd8', to: 'h4'},   // mated -> mated: nothing lost
  ]
  const evals = [e(20), e(30), e(120), e(-150, 'b8c6'), e(200), e(-2 * MATE_SCORE), e(-2 * MATE_SCORE)]
  const judged = judgeMoves(evals, moves)
  assert.deepEqual(judged.map((j) => j.mark), [null, '?!', '??', null, '??', null])
  assert.deepEqual(judged.map((j) => j.nag), [null, 6, 4, null, 4, null])
  assert.equal(judged[3].cpLoss, 0, 'the engine\'s own move loses nothing')
  assert.equal(judged[2].cpLoss, 270)
  assert.equal(judged[4].cpLoss, 1200, 'a loss is counted up to 1000 centipawns each way')
  const sides = summary(judged)
  assert.deepEqual(sides.w, {moves: 3, inaccuracies: 0, mistakes: 0, blunders: 2, averageLoss: Math.round((0 + 270 + 1200) / 3)})
  assert.deepEqual(sides.b, {moves: 3, inaccuracies: 1, mistakes: 0, blunders: 0, averageLoss: 30})
  // A mistake: between 0.2 and 0.3 lost.
  const mistake = judgeMoves([e(0), e(-130)], [{color: 'w', from: 'a2', to: 'a3'}])[0]
  assert.equal(mistake.mark, '?', `loss ${mistake.loss}`)
})

const TWO_GAMES = '\uFEFF[Event "One"]\r\n[White "Anna"]\r\n[Black "Ben"]\r\n[Result "1-0"]\r\n\r\n1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0\r\n' +
  '[Event "Two"]\n[White "Ben"]\n[Black "Anna"]\n[Date "2026.12.24"]\n[Result "*"]\n\n1. d4 {a comment with [brackets]} d5 *\n\n'

test('PGN files: a byte-order mark, several games with and without a blank line between, their labels', () => {
  assert.equal(stripBom('\uFEFF1. e4 *'), '1. e4 *')
  const games = splitGames(TWO_GAMES)
  assert.equal(games.length, 2)
  assert.deepEqual(games.map((g) => tagsOf(g).Event), ['One', 'Two'])
  for (const text of games) assert.doesNotThrow(() => new Chess().loadPgn(text), text)
  assert.equal(gameLabel(games[1], 1), 'Ben – Anna, * (Two, 2026.12.24)')
  // Games without tags, one after another; a single game stays whole.
  assert.deepEqual(splitGames('1. e4 e5 1-0\n1. d4 d5 0-1\n\n1. c4 *'), ['1. e4 e5 1-0', '1. d4 d5 0-1', '1. c4 *'])
  assert.equal(splitGames('[Event "x"]\n\n1. e4 e5\n2. Nf3 *').length, 1)
  assert.equal(gameLabel('1. e4 *', 2), 'Game 3')
})

test('PGN written: tags, numbers after notes, NAGs, comments and variations that chess.js reads back', () => {
  const text = writePgn({
    tags: [['Event', 'A game'], ['White', 'You'], ['Black', 'Pellandor'], ['Result', '0-1']],
    sans: ['e4', 'e5', 'Qh5', 'Nc6', 'Bc4', 'Nf6', 'Qxf7#'].slice(0, 6),
    notes: [null, {comment: '[%eval 0.3]'}, null, null, null, {nag: 4, comment: 'Blunder {sic}. Better was g6', variation: ['g6', 'Qf3']}],
    result: '0-1',
  })
  assert.match(text, /^\[Event "A game"\]\n/)
  // A quote in a tag is escaped (chess.js itself does not read such a tag).
  assert.match(writePgn({tags: [['Event', 'A "quoted" \\ game']], sans: []}), /^\[Event "A \\"quoted\\" \\\\ game"\]\n\n\*\n$/)
  assert.match(text.replace(/\n(?!\n)/g, ' '), /1\. e4 e5 \{\[%eval 0\.3\]\} 2\. Qh5 Nc6 3\. Bc4 Nf6 \$4 \{Blunder sic\. Better was g6\} \(3\.\.\. g6 4\. Qf3\) 0-1/)
  const game = new Chess()
  game.loadPgn(text)
  assert.deepEqual(game.history(), ['e4', 'e5', 'Qh5', 'Nc6', 'Bc4', 'Nf6'])
  assert.equal(game.getHeaders().Event, 'A game')
  // From Black's move 30, on lines of at most 80 characters.
  const long = writePgn({tags: [], sans: Array(40).fill('Kd7 Ke2'.split(' ')).flat().slice(0, 3), number: 30, color: 'b'})
  assert.match(long, /^30\.\.\. Kd7 31\. Ke2 Kd7 \*\n$/)
  const many = writePgn({tags: [], sans: Array(60).fill(['Nf3', 'Nf6', 'Ng1', 'Ng8']).flat()})
  assert.ok(many.split('\n').every((line) => line.length <= 80))
})

test('links: moves, a FEN, a move viewed; bad links named', () => {
  const fen = '4k3/8/8/8/8/8/4P3/4K3 w - - 0 1'
  for (const game of [{moves: ['e2e4', 'e7e5']}, {startFen: fen, moves: ['e2e4'], ply: 0}, {startFen: fen, moves: []}]) {
    const hash = linkHash(game)
    assert.doesNotMatch(hash, /[ "<>]/, hash)
    assert.deepEqual(readLinkHash(hash), {fen: game.startFen || null, moves: game.moves, ply: game.ply ?? null}, hash)
  }
  assert.equal(linkHash({moves: ['e2e4'], ply: 1}), '#moves=e2e4', 'the last move viewed is the game itself')
  assert.equal(readLinkHash(''), null)
  assert.equal(readLinkHash('#section'), null)
  assert.match(readLinkHash('#moves=e2e4,e7e9').error, /"e7e9" in the link is not a move/)
  assert.match(readLinkHash('#moves=e2e4&ply=x').error, /not a move number/)
  assert.equal(readLinkHash('#moves=e2e4&ply=7').ply, 1)
})

test('opening names from the data set, found in order and transposed; none off the start position', () => {
  const text = fs.readFileSync(path.join(WEB, 'node_modules/chess-tools/eco/eco.pgn'), 'utf8')
  const entries = parseOpenings(text)
  assert.ok(entries.length > 1500, `${entries.length} lines read`)
  const index = new OpeningIndex(entries)
  const name = (sans) => {
    const found = index.find(sans)
    return found && openingText(found)
  }
  assert.equal(name([]), null)
  assert.match(name(['e4', 'c5']), /^B20 Sicilian/)
  assert.match(name(['e4', 'e5', 'Nf3', 'Nc6', 'Bb5', 'Nf6']), /^C6\d Ruy Lopez.*Berlin/)
  // Out of the book the name of the last position named stays.
  assert.equal(name(['e4', 'e5', 'Nf3', 'Nc6', 'Bb5', 'Nf6', 'h3', 'h6', 'a3']), name(['e4', 'e5', 'Nf3', 'Nc6', 'Bb5', 'Nf6']))
  // The Queen's Gambit Declined reached by 1. c4 e6 2. d4 d5 3. Nc3 Nf6: the name of the position.
  const direct = index.find(['d4', 'd5', 'c4', 'e6', 'Nc3', 'Nf6'])
  const transposed = index.find(['c4', 'e6', 'd4', 'd5', 'Nc3', 'Nf6'])
  assert.ok(direct && transposed && direct.ply === 6 && transposed.ply === 6, JSON.stringify([direct, transposed]))
  assert.equal(openingText(transposed), openingText(direct))
  assert.match(openingText(direct), /^D3\d QGD/)
})

test('premoves: targets on an empty board, castling squares, the move once legal; the king onto its rook', () => {
  const game = new Chess('r3k2r/pppq1ppp/8/8/8/8/PPP2PPP/R3K2R b KQkq - 0 1')  // Black to move; White premoves
  const targets = (from) => premoveTargets(game, from).sort()
  assert.deepEqual(targets('a2'), ['a3', 'a4', 'b3'])
  assert.deepEqual(targets('e1'), ['a1', 'c1', 'd1', 'd2', 'e2', 'f1', 'f2', 'g1', 'h1'])
  assert.equal(targets('a1').length, 14, 'a rook sees its lines through pieces')
  assert.deepEqual(premoveTargets(game, 'e4'), [], 'no piece, no premove')
  // Once White is to move: legal or not.
  const after = new Chess('r3k2r/ppp2ppp/8/8/8/8/PPPq1PPP/R3K2R w KQkq - 0 2')
  assert.equal(premoveMove(after, {from: 'e1', to: 'd2'}).san, 'Kxd2')
  assert.equal(premoveMove(after, {from: 'e1', to: 'c1'}), null, 'castling out of check is not legal')
  assert.equal(premoveMove(after, {from: 'a2', to: 'b3'}), null, 'a pawn capture with nothing to take')
  const promote = new Chess('7k/P7/8/8/8/8/8/K7 w - - 0 1')
  assert.equal(premoveMove(promote, {from: 'a7', to: 'a8'}).san, 'a8=Q+')
  assert.equal(premoveMove(promote, {from: 'a7', to: 'a8', promotion: 'n'}).san, 'a8=N')
  const castle = new Chess('r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1')
  assert.equal(kingOntoRook(castle, 'e1', 'h1').san, 'O-O')
  assert.equal(kingOntoRook(castle, 'e1', 'a1').san, 'O-O-O')
  assert.equal(kingOntoRook(castle, 'e8', 'h8'), null, 'not the side to move')
  assert.equal(kingOntoRook(new Chess('r3k2r/pppppppp/8/8/8/8/PPPPPPPP/RN2K2R w KQkq - 0 1'), 'e1', 'a1'), null, 'a piece between')
  assert.equal(premoveMove(castle, {from: 'e1', to: 'h1'}).san, 'O-O')
})

test('whether a side can still mate, for a flag', () => {
  for (const [fen, color, can] of [
    ['4k3/8/8/8/8/8/8/4K3 w - - 0 1', 'w', false],
    ['4k3/8/8/8/8/8/8/3NK3 w - - 0 1', 'w', false],          // a knight against a bare king
    ['4k3/4p3/8/8/8/8/8/3NK3 w - - 0 1', 'w', true],         // ... against a king and a pawn
    ['4k3/4p3/8/8/8/8/8/3BK3 w - - 0 1', 'w', true],         // a bishop against a king and a pawn
    ['4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1', 'w', true],         // bishops of both colours
    ['4k3/8/8/8/8/8/8/3BKB2 w - - 0 1', 'w', false],        // two bishops on one colour
    ['4kb2/8/8/8/8/8/8/2B1K3 w - - 0 1', 'w', false],       // bishops on one colour each side
    ['4k1b1/8/8/8/8/8/8/2B1K3 w - - 0 1', 'w', true],       // bishops on opposite colours
    ['4k3/8/8/8/8/8/8/2N1KN2 w - - 0 1', 'w', true],         // two knights
    ['4k3/8/8/8/8/8/P7/4K3 w - - 0 1', 'w', true],
    ['4k3/8/8/8/8/8/P7/4K3 w - - 0 1', 'b', false],
  ]) {
    assert.equal(canCheckmate(new Chess(fen), color), can, `${color} in ${fen}`)
  }
})
