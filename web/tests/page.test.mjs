// The page in headless Chromium with the real WebAssembly engine, served over HTTP
// ($PELLANDOR_URL): whole games by click and drag, the page's answers while the engine searches,
// bad input, the exported PGN and FEN, and the page's download size and start-up time.
import {test} from 'node:test'
import assert from 'node:assert/strict'
import fs from 'node:fs'
import path from 'node:path'
import zlib from 'node:zlib'
import {Chess} from 'chess.js'
import {
  OUT_DIR, SITE_URL, boardPieces, boardTurned, bodyState, browser, clickConfirm, clickMove, clickSquare,
  dragMove, engineReady, expectBoard, gamePieces, listedMoves, newGame, openPage, seededRandom, sentLines,
  shareBrowser, waitHumanTurn,
} from './browser.mjs'

const SEED = Number(process.env.PELLANDOR_WEB_SEED || 20261224)
const MOVE_CAP = 40
shareBrowser()

// Runs `body` on a fresh page and fails on any console or page error it caused.
async function withPage(body, options) {
  const {context, page, errors} = await openPage(browser, options)
  try {
    await body(page)
  } finally {
    await context.close()
  }
  assert.deepEqual(errors, [], 'errors in the browser console')
}

function coordinate(move) {
  return move.from + move.to + (move.promotion || '')
}

function expectedEnd(game) {
  if (game.isCheckmate()) return /Checkmate/
  if (game.isStalemate()) return /Stalemate/
  if (game.isInsufficientMaterial()) return /insufficient material/
  if (game.isThreefoldRepetition()) return /threefold repetition/
  if (game.isDrawByFiftyMoves()) return /fifty-move/
  return null
}

async function exported(page, button) {
  await page.click(button)
  await page.waitForFunction(() => !document.getElementById('export-text').hidden)
  return page.inputValue('#export-text')
}

// One game: the human's moves drawn by `random` from the legal ones, made by click or drag;
// every engine move checked with chess.js and on the board.
async function playGame(page, {side, book, random, screenshot}) {
  await newGame(page, {side, movetime: 0.15, book})
  const game = new Chess()
  const stats = {human: 0, engine: 0, searched: 0, thinkingShown: 0, book: 0, drags: 0, promotions: 0}
  let expectPlies = side === 'w' ? 0 : 1
  for (;;) {
    await waitHumanTurn(page, expectPlies)
    const listed = await listedMoves(page)
    const history = game.history({verbose: true}).map(coordinate)
    assert.deepEqual(listed.slice(0, history.length).map((m) => m.move), history, 'the moves listed')
    assert.ok(listed.length - history.length <= 1, 'one engine move at a time')
    if (listed.length > game.history().length) {
      const {move, san} = listed[listed.length - 1]
      let played
      assert.doesNotThrow(() => {
        played = game.move({from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4]})
      }, `engine move ${move} is legal after ${game.history().join(' ')}`)
      assert.equal(san, played.san, 'the move list shows the engine move in SAN')
      stats.engine++
      const think = await page.evaluate(() => ({
        depth: document.getElementById('think-depth').textContent,
        pv: document.getElementById('think-pv').textContent,
        moves: Number(document.getElementById('think-pv').dataset.moves),
        nodes: document.getElementById('think-nodes').textContent,
      }))
      if (think.depth === 'book') {
        stats.book++
      } else {
        stats.searched++
        if (/^\d+$/.test(think.depth) && think.moves > 0 && think.pv.length > 0 && think.nodes !== '–') {
          stats.thinkingShown++
        }
      }
    }
    await expectBoard(page, gamePieces(game), `after ${game.history().join(' ')}`)

    const {state} = await bodyState(page)
    if (state === 'over' || game.isGameOver()) {
      assert.equal(state, 'over', `the page sees the game end after ${game.pgn()}`)
      assert.ok(game.isGameOver(), 'the page ends only an ended game')
      const banner = await page.textContent('#banner')
      assert.match(banner, expectedEnd(game))
      break
    }
    if (stats.human >= MOVE_CAP) break

    const moves = game.moves({verbose: true})
    const move = moves[Math.floor(random() * moves.length)]
    if (random() < 0.5) {
      await clickMove(page, move.from, move.to)
    } else {
      await dragMove(page, move.from, move.to)
      stats.drags++
    }
    if (move.promotion) {
      await page.waitForSelector('#promotion:not([hidden])')
      await page.click(`#promotion button[data-piece="${move.promotion}"]`)
      stats.promotions++
    }
    game.move(move)
    stats.human++
    expectPlies = game.history().length + 1
    if (screenshot && stats.human === 6) {
      await waitHumanTurn(page, expectPlies)
      await page.waitForTimeout(400)  // the engine's move animated to its end
      await page.screenshot({path: screenshot})
    }
  }

  if (screenshot && !fs.existsSync(screenshot)) await page.screenshot({path: screenshot})

  // The PGN the page exports replays in chess.js to the same moves and position.
  const pgn = await exported(page, '#copy-pgn')
  const replay = new Chess()
  replay.loadPgn(pgn)
  assert.deepEqual(replay.history(), game.history(), 'the exported PGN has the moves played')
  assert.equal(replay.fen(), game.fen())
  assert.equal(replay.getHeaders()[side === 'w' ? 'White' : 'Black'], 'You')
  if (game.isGameOver()) assert.notEqual(replay.getHeaders().Result, '*')
  assert.equal(await exported(page, '#copy-fen'), game.fen(), 'the exported FEN')
  return {...stats, plies: game.history().length, over: game.isGameOver()}
}

test('whole games as White and as Black, by click and by drag', {timeout: 240000}, async () => {
  fs.mkdirSync(OUT_DIR, {recursive: true})
  fs.rmSync(path.join(OUT_DIR, 'web-screenshot.png'), {force: true})
  const random = seededRandom(SEED)
  await withPage(async (page) => {
    for (const [side, book] of [['w', false], ['b', true], ['w', true], ['b', false]]) {
      const stats = await playGame(page, {side, book, random,
        screenshot: side === 'w' && !book ? path.join(OUT_DIR, 'web-screenshot.png') : null})
      console.log(`seed ${SEED}, game as ${side === 'w' ? 'White' : 'Black'}, book ${book ? 'on' : 'off'}: ` +
        `${stats.plies} plies${stats.over ? ' to the end' : ''}, engine moves ${stats.engine} ` +
        `(${stats.book} from the book, thinking shown for ${stats.thinkingShown} of ${stats.searched} searched), ` +
        `drags ${stats.drags}, promotions ${stats.promotions}`)
      assert.ok(stats.engine > 0)
      assert.equal(stats.thinkingShown, stats.searched, 'depth, nodes and a variation for every search')
      // The book has a line for every first move of White; after a random first move of the
      // human the book may have none.
      if (book && side === 'b') assert.ok(stats.book > 0, 'the book plays with the book on')
      if (!book) assert.equal(stats.book, 0, 'no book move with the book off')
    }
  })
  assert.ok(fs.statSync(path.join(OUT_DIR, 'web-screenshot.png')).size > 10000, 'the screenshot was saved')
})

test('the page answers clicks while the engine searches, and takes no move then', {timeout: 90000}, async () => {
  await withPage(async (page) => {
    // A search of 12 s goes on for at least its first second and a half (an eighth of the time).
    await newGame(page, {side: 'w', movetime: 12, book: false})
    await clickMove(page, 'e2', 'e4')
    // The engine is searching once its first thinking line is shown.
    await page.waitForFunction(() => document.body.dataset.state === 'engine' &&
      /^\d+$/.test(document.getElementById('think-depth').textContent))
    const before = gamePieces(new Chess('rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1'))
    await expectBoard(page, before, 'after e4')
    const sent = (await sentLines(page)).length

    const start = Date.now()
    await page.click('#flip')
    await boardTurned(page, 'b')
    const flipMs = Date.now() - start
    const copyStart = Date.now()
    const fen = await exported(page, '#copy-fen')
    const copyMs = Date.now() - copyStart
    assert.equal(fen, new Chess('rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1').fen())
    assert.equal((await bodyState(page)).state, 'engine', 'still searching after the clicks')
    console.log(`during a 12 s search: the board flipped ${flipMs} ms after the click, ` +
      `Copy FEN answered in ${copyMs} ms`)
    assert.ok(flipMs < 1000 && copyMs < 1000, 'the page answers within a second while the engine searches')

    // Moves tried while the engine searches: by click, by drag, with either side's pieces. The
    // human's are premoves, the last one standing; Escape drops it.
    await clickMove(page, 'd2', 'd4')
    await dragMove(page, 'g1', 'f3')
    await clickMove(page, 'e7', 'e5')
    await page.waitForTimeout(300)
    assert.deepEqual(await boardPieces(page), before, 'no piece moved during the engine\'s search')
    assert.equal((await sentLines(page)).length, sent, 'nothing sent to the engine during its search')
    assert.equal((await bodyState(page)).state, 'engine')
    assert.equal(await page.getAttribute('body', 'data-premove'), 'g1f3', 'the drag\'s premove replaced the click\'s')
    await page.keyboard.press('Escape')
    assert.equal(await page.getAttribute('body', 'data-premove'), '', 'Escape drops the premove')

    await waitHumanTurn(page, 2)
    const listed = await listedMoves(page)
    assert.equal(listed.length, 2, 'the engine answered e4 and nothing else was played')
    const game = new Chess()
    game.move('e4')
    game.move({from: listed[1].move.slice(0, 2), to: listed[1].move.slice(2, 4)})
    await expectBoard(page, gamePieces(game), 'after the engine\'s answer')
    // Two more flips at once: the board ends where it was, Black at the bottom.
    await page.dblclick('#flip')
    await page.waitForTimeout(800)
    assert.equal(await page.getAttribute('#board', 'data-orientation'), 'b')
    await boardTurned(page, 'b')  // Black at the bottom after three flips
    // The human moves normally afterwards.
    const next = game.moves({verbose: true}).find((m) => m.from === 'd2') || game.moves({verbose: true})[0]
    await page.fill('#movetime', '0.1')
    await clickMove(page, next.from, next.to)
    game.move(next)
    await waitHumanTurn(page, 4)
    assert.equal((await listedMoves(page)).length, 4)
  })
})

test('take-back and new game during the engine\'s search drop its answer', {timeout: 60000}, async () => {
  await withPage(async (page) => {
    const start = gamePieces(new Chess())
    for (const button of ['#take-back', '#new-game']) {
      await newGame(page, {side: 'w', movetime: 3, book: false})
      await clickMove(page, 'd2', 'd4')
      await page.waitForFunction(() => document.body.dataset.state === 'engine' &&
        /^\d+$/.test(document.getElementById('think-depth').textContent))
      await clickConfirm(page, button)
      await page.waitForFunction(() => document.body.dataset.state === 'human' && document.body.dataset.plies === '0')
      await expectBoard(page, start, `after ${button} during the search`)
      // Longer than the abandoned search: no answer of it may arrive.
      await page.waitForTimeout(3500)
      assert.deepEqual(await listedMoves(page), [], `no move after ${button}`)
      assert.equal((await bodyState(page)).state, 'human')
      await page.fill('#movetime', '0.1')
      await clickMove(page, 'e2', 'e4')
      await waitHumanTurn(page, 2)
      assert.equal((await listedMoves(page)).length, 2, `the game goes on after ${button}`)
    }
  })
})

test('an engine that fails to start is replaced by a new one', {timeout: 60000}, async () => {
  const context = await browser.newContext({serviceWorkers: 'block'})
  const page = await context.newPage()
  const errors = []
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text())
  })
  page.on('pageerror', (error) => errors.push(error.message))
  let refused = 0
  await context.route('**/engine/pellandor-web.wasm', (route) => {
    if (refused++ === 0) route.abort()
    else route.continue()
  })
  await page.goto(SITE_URL)
  await engineReady(page)
  await page.fill('#movetime', '0.1')
  await clickMove(page, 'e2', 'e4')
  await waitHumanTurn(page, 2)
  const notes = await page.$$eval('#engine-log .note', (lines) => lines.map((l) => l.textContent))
  const status = await page.textContent('#status')
  await context.close()
  console.log(`errors reported while the download was refused: ${errors.map((e) => e.split('\n')[0]).join(' | ')}`)
  assert.equal(refused, 2, 'the engine was loaded twice')
  assert.ok(notes.some((n) => /engine stopped .*starting a new one/.test(n)), notes.join('\n'))
  assert.match(status, /Your move/)
  // The browser reports the refused download and the first engine's fault, nothing else.
  assert.ok(errors.length > 0)
  for (const error of errors) assert.match(error, /ERR_FAILED|Pellandor engine fault|pellandor-web\.wasm/, error)
})

test('an engine that keeps ending in its search is given up on, with a message that stays', {timeout: 60000}, async () => {
  await withPage(async (page) => {
    // Every engine ends (as after a fault) when asked for a move, till the route is lifted.
    await page.context().route('**/engine/pellandor-worker.js', async (route) => {
      const script = await (await route.fetch()).text()
      route.fulfill({contentType: 'text/javascript', body: script + `
;(function () {
  const handle = self.onmessage
  self.onmessage = function (event) {
    const message = event.data || {}
    if (message.type === 'line' && /^go /.test(message.text)) self.postMessage({type: 'exit'})
    else handle(event)
  }
})()`})
    })
    await clickConfirm(page, '#new-game')
    await engineReady(page)
    await page.fill('#movetime', '0.1')
    await clickMove(page, 'e2', 'e4')
    await page.waitForFunction(() => document.body.dataset.state !== 'engine')
    await page.waitForTimeout(300)
    const stops = await page.$$eval('#engine-log .note', (notes) => notes.filter((n) => /engine stopped/.test(n.textContent)).length)
    assert.equal(stops, 4, 'three engines replaced, the fourth given up on')
    assert.match(await page.textContent('#status'), /stopped several times; start a new game/)
    assert.deepEqual((await listedMoves(page)).map((m) => m.move), ['e2e4'])
    // Taken back and played again, the move finds no engine and says so.
    await page.click('#take-back')
    await clickMove(page, 'e2', 'e4')
    await page.waitForTimeout(300)
    assert.equal((await bodyState(page)).state, 'waiting')
    assert.match(await page.textContent('#status'), /stopped several times; start a new game/)
    // A new game with working engines plays.
    await page.context().unroute('**/engine/pellandor-worker.js')
    await clickConfirm(page, '#new-game')
    await clickMove(page, 'd2', 'd4')
    await waitHumanTurn(page, 2)
  })
})

test('bad input: invalid FEN, illegal drops, a piece of the side not to move', {timeout: 60000}, async () => {
  await withPage(async (page) => {
    await newGame(page, {side: 'w', movetime: 0.1, book: false})
    await clickMove(page, 'e2', 'e4')
    await waitHumanTurn(page, 2)
    const moves = await listedMoves(page)
    const game = new Chess()
    for (const {move} of moves) game.move({from: move.slice(0, 2), to: move.slice(2, 4)})
    const pieces = gamePieces(game)
    await expectBoard(page, pieces, 'after e4 and the answer')
    const sent = (await sentLines(page)).length

    for (const fen of [
      'not a fen',
      'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1',             // seven ranks
      'rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1',    // a rank of nine squares
      'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1',    // no side to move
      'rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQ - 0 1',      // no black king
      'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e9 0 1',   // no such en passant square
      'k6R/8/8/8/8/8/8/K7 w - - 0 1',                               // Black, not to move, in check
      'k7/8/8/8/8/8/8/K7 w K - 0 1',                                // castling without king and rook
    ]) {
      await page.fill('#fen-input', fen)
      await clickConfirm(page, '#set-fen')
      await page.waitForSelector('#fen-error:not([hidden])')
      assert.match(await page.textContent('#fen-error'), /^Not a valid FEN: \w.*[^.]\. Nothing was changed\.$/, fen)
      assert.deepEqual(await boardPieces(page), pieces, `the board after "${fen}"`)
      assert.deepEqual(await listedMoves(page), moves, `the moves after "${fen}"`)
    }

    // Drops on squares the piece cannot reach, and the opponent's pieces: each returns home.
    for (const [from, to] of [['d2', 'd5'], ['g1', 'g3'], ['f1', 'f3'], ['e1', 'e3'], ['a1', 'a3'], ['d7', 'd5'], ['e4', 'e6']]) {
      await dragMove(page, from, to)
      await expectBoard(page, pieces, `after the drop ${from}-${to}`)
      await clickMove(page, from, to)
      await expectBoard(page, pieces, `after the clicks ${from} ${to}`)
    }
    assert.equal((await sentLines(page)).length, sent, 'nothing sent to the engine for bad input')
    assert.deepEqual(await listedMoves(page), moves)
    assert.equal((await bodyState(page)).state, 'human')
  })
})

test('set-up from FEN, promotion choice, legal-target markers, take-back', {timeout: 60000}, async () => {
  await withPage(async (page) => {
    await page.fill('#movetime', '0.1')
    await page.setChecked('#book', false)
    // The human takes the side to move of the position: Black here, so the board turns.
    const fen = '7k/8/8/8/8/7P/p5K1/8 b - - 0 1'
    await page.fill('#fen-input', fen)
    await clickConfirm(page, '#set-fen')
    await expectBoard(page, gamePieces(new Chess(fen)), 'the position set up')
    assert.equal(await page.inputValue('#side'), 'b')
    assert.equal(await page.getAttribute('#board', 'data-orientation'), 'b')
    await boardTurned(page, 'b')

    // Picking the pawn marks its one target square.
    await clickSquare(page, 'a2')
    const targets = await page.$$eval('#board .markers g[data-square]', (gs) =>
      gs.filter((g) => g.querySelector('use')?.getAttribute('href')?.includes('markerDot'))
        .map((g) => g.dataset.square))
    assert.deepEqual(targets, ['a1'])
    await clickSquare(page, 'a1')
    await page.waitForSelector('#promotion:not([hidden])')
    assert.equal((await bodyState(page)).plies, 0, 'nothing played before the choice')
    await page.click('#promotion button[data-piece="n"]')
    await waitHumanTurn(page, 2)
    const game = new Chess(fen)
    game.move({from: 'a2', to: 'a1', promotion: 'n'})
    const listed = await listedMoves(page)
    assert.equal(listed[0].move, 'a2a1n')
    assert.equal(listed[0].san, 'a1=N')
    game.move({from: listed[1].move.slice(0, 2), to: listed[1].move.slice(2, 4)})
    await expectBoard(page, gamePieces(game), 'after the under-promotion and the reply')

    const lastPosition = (await sentLines(page)).filter((l) => l.startsWith('position')).pop()
    assert.equal(lastPosition, `position fen ${fen} moves a2a1n`)

    // A take-back returns to the position set up, Black to move, and to no moves.
    await page.click('#take-back')
    await expectBoard(page, gamePieces(new Chess(fen)), 'after the take-back')
    assert.deepEqual(await listedMoves(page), [])
    assert.equal(await exported(page, '#copy-fen'), fen)
    const pgn = await exported(page, '#copy-pgn')
    assert.ok(pgn.includes(`[FEN "${fen}"]`), pgn)
    assert.ok(await page.isDisabled('#take-back'))

    // A drop on the last rank asks too; cancelled, the pawn goes back and nothing is played.
    await dragMove(page, 'a2', 'a1')
    await page.waitForSelector('#promotion:not([hidden])')
    await page.click('#promotion button[data-piece=""]')
    await expectBoard(page, gamePieces(new Chess(fen)), 'after the promotion was cancelled')
    assert.equal((await bodyState(page)).state, 'human')
    await dragMove(page, 'a2', 'a1')
    await page.click('#promotion button[data-piece="q"]')
    await waitHumanTurn(page, 2)
    assert.equal((await listedMoves(page))[0].san, 'a1=Q')

    // A position set up that is already over shows its end at once; the engine is not asked.
    for (const [over, end] of [
      ['7k/5Q2/6K1/8/8/8/8/8 b - - 0 1', /^Stalemate: draw \(1\/2-1\/2\)$/],
      ['7k/6Q1/6K1/8/8/8/8/8 b - - 0 1', /^Checkmate: White wins \(1-0\)$/],
      ['8/8/4k3/8/8/3NK3/8/8 w - - 0 1', /^Draw by insufficient material/],
      ['8/8/4k3/8/8/3RK3/8/8 b - - 100 90', /^Draw by the fifty-move rule/],
    ]) {
      await page.fill('#fen-input', over)
      await clickConfirm(page, '#set-fen')
      await page.waitForSelector('#banner:not([hidden])')
      assert.match(await page.textContent('#banner'), end, over)
      assert.equal((await bodyState(page)).state, 'over', over)
      await page.waitForTimeout(200)
      assert.ok(!(await sentLines(page)).some((l) => l.startsWith('position fen ' + over)), `no search for ${over}`)
    }
  })
})

test('en passant as the first move of a position set up, for White by click and for Black by drag', {timeout: 90000}, async () => {
  await withPage(async (page) => {
    await page.fill('#movetime', '0.1')
    await page.setChecked('#book', false)
    for (const [fen, from, to, move] of [
      ['rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3', 'e5', 'd6', clickMove],
      ['rnbqkbnr/pppp1ppp/8/8/3Pp3/8/PPP1PPPP/RNBQKBNR b KQkq d3 0 3', 'e4', 'd3', dragMove],
    ]) {
      await page.fill('#fen-input', fen)
      await clickConfirm(page, '#set-fen')
      await expectBoard(page, gamePieces(new Chess(fen)), fen)
      await boardTurned(page, fen.split(' ')[1])
      await move(page, from, to)
      await waitHumanTurn(page, 2)
      const game = new Chess(fen)
      const capture = game.move({from, to})
      const [mine, reply] = await listedMoves(page)
      assert.equal(mine.san, capture.san)
      assert.doesNotThrow(() => game.move({from: reply.move.slice(0, 2), to: reply.move.slice(2, 4), promotion: reply.move[4]}),
        `the engine's reply ${reply.move} after ${capture.san} in ${fen}`)
      await expectBoard(page, gamePieces(game), `after ${capture.san} and the reply`)
    }
  })
})

test('every game opens from a fresh book seed', {timeout: 60000}, async () => {
  await withPage(async (page) => {
    const lines = []
    for (let i = 0; i < 4; i++) {
      await newGame(page, {side: 'b', movetime: 0.1, book: true})
      await waitHumanTurn(page, 1)
      assert.equal(await page.textContent('#think-label'), 'Book')
      lines.push(await page.textContent('#think-pv'))
    }
    const seeds = (await page.$$eval('#engine-log .note', (notes) => notes.map((n) => n.textContent)))
      .filter((t) => t.startsWith('engine starting'))
    console.log(`book lines of four games:\n  ${lines.join('\n  ')}\n${seeds.join('\n')}`)
    assert.equal(new Set(seeds).size, seeds.length, 'a new seed for every engine')
    assert.ok(new Set(lines).size > 1, 'the book lines differ from game to game')
  })
})

test('copying: to the clipboard, or into the text field when the clipboard is refused', {timeout: 30000}, async () => {
  await withPage(async (page) => {
    await page.click('#copy-fen')
    await page.waitForFunction(() => /copied/.test(document.getElementById('copy-note').textContent))
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), new Chess().fen())
  }, {permissions: ['clipboard-read', 'clipboard-write']})
  const {context, page, errors} = await openPage(browser, {
    init: () => {
      navigator.clipboard.writeText = () => Promise.reject(new DOMException('denied', 'NotAllowedError'))
    },
  })
  await page.click('#copy-pgn')
  await page.waitForFunction(() => /not available/.test(document.getElementById('copy-note').textContent))
  const field = await page.evaluate(() => {
    const area = document.getElementById('export-text')
    return {visible: !area.hidden && area.offsetHeight > 0, focused: document.activeElement === area,
      selected: area.value.slice(area.selectionStart, area.selectionEnd), value: area.value}
  })
  await context.close()
  assert.deepEqual(errors, [])
  assert.ok(field.visible && field.focused, 'the text field is shown and focused')
  assert.equal(field.selected, field.value, 'its text is selected')
  assert.match(field.value, /\[White "You"\]/)
})

test('layout: a square board beside the panels, above them on a narrow screen', {timeout: 60000}, async () => {
  for (const [viewport, beside] of [[{width: 1100, height: 760}, true], [{width: 420, height: 900}, false],
    [{width: 320, height: 640}, false]]) {
    await withPage(async (page) => {
      const box = await page.evaluate(() => {
        const rect = (selector) => document.querySelector(selector).getBoundingClientRect().toJSON()
        return {board: rect('#board svg'), side: rect('.side-column'), square: rect('#board rect[data-square="e4"]'),
          page: document.documentElement.scrollWidth}
      })
      const what = `${viewport.width} x ${viewport.height}: ${JSON.stringify(box)}`
      assert.ok(Math.abs(box.board.width - box.board.height) < 2, `a square board, ${what}`)
      assert.ok(box.board.width >= 280 && box.board.right <= viewport.width, `the board fits, ${what}`)
      assert.ok(Math.abs(box.square.width * 8 - box.board.width) < box.board.width * 0.2, `squares of an eighth, ${what}`)
      assert.ok(box.page <= viewport.width, `no sideways scrolling, ${what}`)
      if (beside) assert.ok(box.side.left >= box.board.right && box.side.top < box.board.bottom, `panels beside, ${what}`)
      else assert.ok(box.side.top >= box.board.bottom, `panels below, ${what}`)

      // The four promotion choices fit in their dialog.
      await page.fill('#fen-input', '7k/P6p/8/8/8/8/8/K7 w - - 0 1')
      await clickConfirm(page, '#set-fen')
      await page.evaluate(() => window.scrollTo(0, 0))
      await clickMove(page, 'a7', 'a8')
      await page.waitForSelector('#promotion:not([hidden])')
      const dialog = await page.evaluate(() => {
        const rect = (element) => element.getBoundingClientRect().toJSON()
        return {box: rect(document.getElementById('promotion')),
          choices: [...document.querySelectorAll('#promotion .promotion-choices button')].map(rect)}
      })
      for (const choice of dialog.choices) {
        const where = `${viewport.width} x ${viewport.height}: choice ${JSON.stringify(choice)} in ${JSON.stringify(dialog.box)}`
        assert.ok(choice.left >= dialog.box.left && choice.right <= dialog.box.right, `a choice inside the dialog, ${where}`)
        assert.ok(choice.width >= 40 && Math.abs(choice.width - choice.height) < 1, `a square choice of 40px or more, ${where}`)
      }
    }, {viewport})
  }
})

test('download size and start-up time', {timeout: 60000}, async () => {
  const context = await browser.newContext({serviceWorkers: 'block'})
  const page = await context.newPage()
  const errors = []
  page.on('pageerror', (error) => errors.push(error.message))
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text())
  })
  const bodies = []
  page.on('response', (response) => {
    bodies.push(response.body().then((body) => ({url: response.url(), body})).catch(() => null))
  })
  await page.goto(SITE_URL)
  await engineReady(page)
  await page.waitForLoadState('networkidle')
  const files = (await Promise.all(bodies)).filter(Boolean)
  const firstReply = Number(await page.evaluate(() => document.body.dataset.firstReplyMs))
  const firstReady = Number(await page.evaluate(() => document.body.dataset.firstReadyMs))
  await context.close()
  assert.deepEqual(errors, [])

  let raw = 0
  let gzip = 0
  const lines = []
  for (const {url, body} of files) {
    const packed = zlib.gzipSync(body, {level: 9}).length
    raw += body.length
    gzip += packed
    lines.push(`  ${new URL(url).pathname.padEnd(36)} ${String(body.length).padStart(8)} ${String(packed).padStart(8)}`)
  }
  console.log(`downloaded by the page: ${files.length} files, ${raw} bytes, ${gzip} bytes with gzip -9 of each\n` +
    lines.join('\n'))
  console.log(`from opening the page to the engine's first reply (uciok): ${firstReply} ms, ` +
    `to its readyok: ${firstReady} ms`)
  const names = files.map((f) => new URL(f.url).pathname)
  for (const name of ['/', '/app.js', '/app.css', '/engine/pellandor-worker.js', '/engine/pellandor-web.js']) {
    assert.ok(names.includes(name), `${name} downloaded`)
  }
  assert.ok(firstReply > 0 && firstReady >= firstReply)
})
