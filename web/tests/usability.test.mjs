// What a new user meets on the page, in headless Chromium with the real engine: phone and wide
// screens, the check shown, bad field values, messages of an old game, FEN and PGN input, clicks
// right after the engine's move, a silent or slow engine, keyboard and screen-reader use, licences;
// then review, typed moves, clocks and resign, hint and evaluation, PGN import and the board
// editor, the game kept over a reload, offline use, sound and small comforts.
import {test} from 'node:test'
import assert from 'node:assert/strict'
import fs from 'node:fs'
import os from 'node:os'
import path from 'node:path'
import {Chess} from 'chess.js'
import {
  SITE_URL, axeViolations, bodyState, browser, clickConfirm, clickMove, clickSquare, engineReady, expectBoard,
  gamePieces, launchProfile, listedMoves, newGame, openPage, patchFirstEngine, sentLines, shareBrowser,
  squareColour, waitHumanTurn,
} from './browser.mjs'

const WEB = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..')
shareBrowser()

async function withPage(body, options) {
  const {context, page, errors} = await openPage(browser, options)
  page.on('dialog', (dialog) => dialog.accept())
  try {
    await body(page, context)
  } finally {
    await context.close()
  }
  assert.deepEqual(errors, [], 'errors in the browser console')
}

async function setFen(page, fen) {
  await page.fill('#fen-input', fen)
  await clickConfirm(page, '#set-fen')
  await expectBoard(page, gamePieces(new Chess(fen.split(' ').length === 4 ? fen + ' 0 1' : fen)), fen)
}

function replay(listed, fen) {
  const game = new Chess(fen)
  for (const {move} of listed) game.move({from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4]})
  return game
}

// The human's moves `sans` as White, each answered by the engine; a move that the engine's
// answers made illegal is replaced by the first legal one.
async function playMoves(page, sans, fen) {
  for (const san of sans) {
    const game = replay(await listedMoves(page), fen)
    let move
    try {
      move = game.move(san)
    } catch {
      move = game.move(game.moves()[0])
    }
    await clickMove(page, move.from, move.to)
    await waitHumanTurn(page, game.history().length + 1)
  }
}

// ---- defects -------------------------------------------------------------------------------

test('the page stays within phone screens, portrait and landscape, and uses a wide one', {timeout: 90000}, async () => {
  await withPage(async (page) => {
    await newGame(page, {side: 'w', movetime: 0.05, book: false})
    // A move list of several pairs (it grew past the screen) and a line of thinking.
    await playMoves(page, ['e4', 'Nf3', 'Bc4', 'd3'])
    for (const [width, height] of [[320, 568], [375, 667], [414, 896], [568, 320], [667, 375], [896, 414], [1920, 1080]]) {
      await page.setViewportSize({width, height})
      await page.waitForTimeout(150)
      const box = await page.evaluate(() => {
        const rect = (element) => element.getBoundingClientRect().toJSON()
        return {page: document.documentElement.scrollWidth, board: rect(document.querySelector('#board svg')),
          panels: [...document.querySelectorAll('.panel, .board-column, header, footer')].map(rect)}
      })
      const what = `${width} x ${height}: ${JSON.stringify(box.board)}, page ${box.page}`
      assert.ok(box.page <= width, `no sideways scrolling, ${what}`)
      assert.ok(box.board.left >= 0 && box.board.right <= width, `the board within the screen, ${what}`)
      for (const panel of box.panels) assert.ok(panel.right <= width + 0.5, `a panel within the screen (${panel.right}), ${what}`)
      if (width > height && height < 600) assert.ok(box.board.height <= height, `the board fits the height, ${what}`)
      if (width < height) assert.ok(box.board.width >= width - 40, `the board takes the phone's width, ${what}`)
      if (width >= 1900) assert.ok(box.board.width >= 800, `a large board on a wide screen, ${what}`)
    }
  }, {viewport: {width: 375, height: 667}})
})

test('a king in check and a mated king are shown in red', {timeout: 60000}, async () => {
  await withPage(async (page) => {
    await page.setChecked('#book', false)
    const redness = async (square) => {
      await page.waitForTimeout(250)
      const [r, g, b] = await squareColour(page, square)
      return r - (g + b) / 2
    }
    await setFen(page, '4k3/8/8/8/8/8/3r4/4K3 w - - 0 1')
    const calm = {e1: await redness('e1'), e8: await redness('e8')}
    for (const [fen, square] of [
      ['4k3/8/8/8/8/8/4r3/4K3 w - - 0 1', 'e1'],                                      // in check
      ['rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3', 'e1'],        // mated
      ['4k3/4R3/8/8/8/8/8/4K3 b - - 0 1', 'e8'],                                      // Black in check
    ]) {
      await setFen(page, fen)
      const red = await redness(square)
      console.log(`redness of ${square}: ${red.toFixed(1)} in check, ${calm[square].toFixed(1)} without (${fen})`)
      assert.ok(red > calm[square] + 15, `the king on ${square} is marked: ${red} against ${calm[square]}, ${fen}`)
    }
  })
})

test('bad values of the time per move are flagged in the field and corrected', {timeout: 60000}, async () => {
  await withPage(async (page) => {
    await page.setChecked('#book', false)
    for (const [typed, after, message] of [
      ['0', '0.05', /At least 0.05 s/],
      ['-1', '0.05', /At least 0.05 s/],
      ['0.01', '0.05', /At least 0.05 s/],
      ['1000', '60', /At most 60 s/],
      ['2.5', '2.5', null],
      ['', '2.5', /Enter the seconds/],
      ['fast', '2.5', /"fast" is not a number/],
      ['0.2', '0.2', null],
    ]) {
      await page.fill('#movetime', typed)
      if (message) assert.equal(await page.getAttribute('#movetime', 'aria-invalid'), 'true', `"${typed}" flagged while typed`)
      await page.press('#movetime', 'Tab')
      assert.equal(await page.inputValue('#movetime'), after, `"${typed}" in the field`)
      const shown = await page.isVisible('#movetime-error')
      if (message) {
        assert.ok(shown, `a message for "${typed}"`)
        assert.match(await page.textContent('#movetime-error'), message)
      } else {
        assert.ok(!shown, `no message for "${typed}"`)
      }
    }
    await clickMove(page, 'e2', 'e4')
    await waitHumanTurn(page, 2)
    assert.ok((await sentLines(page)).includes('go movetime 200'), 'the engine gets the value of the field')
  })
})

test('a new game clears the messages of the last one', {timeout: 60000}, async () => {
  await withPage(async (page) => {
    await page.click('#copy-pgn')
    await page.waitForFunction(() => document.getElementById('copy-note').textContent !== '')
    await page.fill('#fen-input', 'not a fen')
    await clickConfirm(page, '#set-fen')
    await page.waitForSelector('#fen-error:not([hidden])')
    await page.fill('#move-input', 'Ke2')
    await page.press('#move-input', 'Enter')
    assert.match(await page.textContent('#move-error'), /not a legal move/)
    await clickConfirm(page, '#new-game')
    const left = await page.evaluate(() => ({
      fenError: !document.getElementById('fen-error').hidden,
      exportBox: !document.getElementById('export-text').hidden,
      copyNote: document.getElementById('copy-note').textContent,
      moveError: document.getElementById('move-error').textContent,
    }))
    assert.deepEqual(left, {fenError: false, exportBox: false, copyNote: '', moveError: ''})
  })
})

test('FEN input: without counters it is taken; PGN and trailing text are named', {timeout: 60000}, async () => {
  await withPage(async (page) => {
    await page.setChecked('#book', false)
    await setFen(page, '4k3/8/8/8/8/8/4P3/4K3 w - -')
    assert.equal((await bodyState(page)).state, 'human')
    await page.fill('#fen-input', '4k3/8/8/8/8/8/4P3/4K3 w - - 0 1 Nf3')
    await clickConfirm(page, '#set-fen')
    assert.match(await page.textContent('#fen-error'), /six fields; remove what follows them: "Nf3"/)
    await page.fill('#fen-input', '[Event "Casual"]\n1. e4 e5 2. Nf3 Nc6 *')
    await clickConfirm(page, '#set-fen')
    const error = await page.textContent('#fen-error')
    assert.match(error, /PGN, not a FEN/)
    assert.doesNotMatch(error, /move number|positive integer/)
    await clickConfirm(page, '#fen-as-pgn')
    await page.waitForFunction(() => document.body.dataset.plies === '4')
    assert.deepEqual((await listedMoves(page)).map((m) => m.san), ['e4', 'e5', 'Nf3', 'Nc6'])
  })
})

test('a click right after the engine\'s move is not lost', {timeout: 90000}, async () => {
  await withPage(async (page) => {
    let tries = 0
    for (let g = 0; g < 2; g++) {
      await newGame(page, {side: 'w', movetime: 0.05, book: false})
      const game = new Chess()
      for (let ply = 0; ply < 10 && !game.isGameOver(); ply++) {
        const moves = game.moves({verbose: true})
        const move = moves[(ply * 7 + g) % moves.length]
        const n = game.history().length
        // Clicked as soon as the engine's move is drawn (after the first move).
        await clickMove(page, move.from, move.to)
        const taken = await page.waitForFunction((n) => Number(document.body.dataset.plies) > n, n,
          {polling: 'raf', timeout: 1000}).then(() => true, () => false)
        assert.ok(taken, `${move.san} clicked right after the engine's move in ${game.fen()}`)
        tries++
        game.move(move)
        if (game.isGameOver()) break
        await page.waitForFunction((n) => Number(document.body.dataset.plies) > n + 1 || document.body.dataset.state === 'over',
          n, {polling: 'raf'})
        const reply = (await listedMoves(page))[n + 1]
        if (!reply) break
        game.move({from: reply.move.slice(0, 2), to: reply.move.slice(2, 4), promotion: reply.move[4]})
      }
    }
    assert.ok(tries >= 10)
  })
})

test('an engine that stops answering is replaced after its time and a margin', {timeout: 60000}, async () => {
  await withPage(async (page, context) => {
    await patchFirstEngine(context, '(go) => !go')
    await clickConfirm(page, '#new-game')
    await engineReady(page)
    await page.fill('#movetime', '0.5')
    await page.setChecked('#book', false)
    const start = Date.now()
    await clickMove(page, 'e2', 'e4')
    await page.waitForFunction(() => document.body.dataset.state === 'engine')
    await waitHumanTurn(page, 2, 15000)
    const waited = Date.now() - start
    const notes = await page.$$eval('#engine-log .note', (lines) => lines.map((l) => l.textContent))
    console.log(`a silent engine was replaced and answered after ${waited} ms`)
    assert.ok(notes.some((n) => /engine stopped \(no answer within .*starting a new one/.test(n)), notes.join('\n'))
    assert.ok(waited >= 2000 && waited < 8000, `replaced after the time and the margin: ${waited} ms`)
    assert.match(await page.textContent('#status'), /Your move/)
  })
})

test('while the engine loads, the page says so', {timeout: 60000}, async () => {
  const context = await browser.newContext({serviceWorkers: 'block'})
  const page = await context.newPage()
  const errors = []
  page.on('pageerror', (error) => errors.push(error.message))
  let release
  const held = new Promise((resolve) => {
    release = resolve
  })
  await context.route('**/engine/pellandor-web.wasm', async (route) => {
    await held
    await route.continue()
  })
  await page.goto(SITE_URL)
  await page.waitForSelector('#board rect[data-square="e2"]')
  assert.match(await page.textContent('#status'), /Loading the engine/)
  assert.equal(await page.getAttribute('body', 'data-engine'), 'loading')
  await clickMove(page, 'e2', 'e4')
  await page.waitForFunction(() => document.body.dataset.plies === '1')
  const status = await page.textContent('#status')
  assert.match(status, /Loading the engine/)
  assert.doesNotMatch(status, /thinking/)
  release()
  await waitHumanTurn(page, 2)
  assert.match(await page.textContent('#status'), /Your move/)
  assert.equal(await page.getAttribute('body', 'data-engine'), 'ready')
  await context.close()
  assert.deepEqual(errors, [])
})

test('axe-core finds no violation, in play, promotion, review, clocks, editor and game over', {timeout: 90000}, async () => {
  await withPage(async (page) => {
    const check = async (what) => {
      const violations = await axeViolations(page)
      assert.deepEqual(violations, [], `${what}: ${JSON.stringify(violations, null, 1)}`)
    }
    await check('at the start')
    const board = await page.evaluate(() => {
      const b = document.getElementById('board')
      return {role: b.getAttribute('role'), name: b.getAttribute('aria-label'), tab: b.tabIndex}
    })
    assert.deepEqual(board, {role: 'application', name: 'Chess board', tab: 0})
    await newGame(page, {side: 'w', movetime: 0.1, book: false})
    await playMoves(page, ['e4', 'd4'])
    await page.click('#moves button[data-ply="1"]')
    await check('reviewing')
    await page.click('#review-last')
    await setFen(page, '7k/P7/8/8/8/8/8/K7 w - - 0 1')
    await clickMove(page, 'a7', 'a8')
    await page.waitForSelector('#promotion:not([hidden])')
    await check('the promotion dialog open')
    await page.click('#promotion button[data-piece=""]')
    await page.click('#edit-board')
    await check('the board editor')
    await page.click('#editor-cancel')
    await page.selectOption('#time-control', '3+2')
    await clickConfirm(page, '#new-game')
    await page.click('#show-eval')
    await page.click('#show-eval')
    await clickMove(page, 'e2', 'e4')
    await waitHumanTurn(page, 2)
    await check('a game on the clock')
    await clickConfirm(page, '#resign')
    await page.waitForSelector('#banner:not([hidden])')
    await check('the game over')
    const version = await page.evaluate(() => globalThis.axe.version)
    console.log(`axe-core ${version}: no violation at the start, reviewing, with the promotion dialog open, ` +
      'in the board editor, in a game on the clock and after it ended')
  })
})

test('a whole game by keyboard: board, promotion dialog, typed moves, the engine\'s moves announced', {timeout: 90000}, async () => {
  await withPage(async (page) => {
    await page.setChecked('#book', false)
    await page.fill('#movetime', '0.1')
    // The board is reached by Tab.
    await page.focus('body')
    let presses = 0
    while (!(await page.evaluate(() => document.activeElement?.id === 'board')) && presses < 30) {
      await page.keyboard.press('Tab')
      presses++
    }
    assert.ok(presses < 30, 'the board takes the focus by Tab')
    // The cursor starts on e2: pick the pawn up, two squares up, put it down.
    await page.keyboard.press('Enter')
    assert.match(await page.textContent('#board-cursor'), /white pawn on e2 picked up; it can go to e3, e4/)
    await page.keyboard.press('ArrowUp')
    await page.keyboard.press('ArrowUp')
    assert.match(await page.textContent('#board-cursor'), /^e4, empty; e2 picked up/)
    await page.keyboard.press('Enter')
    await waitHumanTurn(page, 2)
    const [mine, reply] = await listedMoves(page)
    assert.equal(mine.san, 'e4')
    assert.match(await page.textContent('#announce'), new RegExp(`^Pellandor played (pawn|knight|bishop|rook|queen|king) .*${reply.san.replace(/[+#=]/g, '').slice(-2)}`))
    // Escape lets go of a piece picked up; a piece of the engine cannot be picked up.
    await page.keyboard.press('ArrowLeft')  // d4
    await page.keyboard.press('ArrowDown')  // d3
    await page.keyboard.press('ArrowDown')  // d2
    await page.keyboard.press('Enter')
    await page.keyboard.press('Escape')
    assert.match(await page.textContent('#board-cursor'), /Nothing picked up/)

    // A typed move, from the keyboard.
    await page.focus('#move-input')
    await page.keyboard.type('Nf3')
    await page.keyboard.press('Enter')
    await waitHumanTurn(page, 4)
    assert.equal((await listedMoves(page))[2].san, 'Nf3')

    // Promotion by keyboard: the dialog takes the focus and keeps it; Escape cancels.
    await setFen(page, '7k/P7/8/8/8/8/8/K7 w - - 0 1')
    await page.focus('#board')
    // From wherever the cursor is to a7: far left and up, then one down.
    for (let i = 0; i < 8; i++) await page.keyboard.press('ArrowLeft')
    for (let i = 0; i < 8; i++) await page.keyboard.press('ArrowUp')
    await page.keyboard.press('ArrowDown')
    await page.keyboard.press('Enter')
    await page.keyboard.press('ArrowUp')
    await page.keyboard.press('Enter')
    await page.waitForSelector('#promotion:not([hidden])')
    const focused = () => page.evaluate(() => document.activeElement.closest('#promotion') !== null)
    assert.ok(await focused(), 'the dialog has the focus')
    for (let i = 0; i < 7; i++) {
      await page.keyboard.press('Tab')
      assert.ok(await focused(), 'Tab stays in the dialog')
    }
    await page.keyboard.press('Escape')
    assert.ok(await page.isHidden('#promotion'), 'Escape closes the dialog')
    assert.equal((await bodyState(page)).plies, 0)
    assert.equal(await page.evaluate(() => document.activeElement.id), 'board', 'the focus is back on the board')
    await page.keyboard.press('ArrowDown')
    await page.keyboard.press('Enter')
    await page.keyboard.press('ArrowUp')
    await page.keyboard.press('Enter')
    await page.waitForSelector('#promotion:not([hidden])')
    // Queen, rook, bishop, knight.
    for (let i = 0; i < 3; i++) await page.keyboard.press('Tab')
    await page.keyboard.press('Enter')
    await waitHumanTurn(page, 2)
    assert.equal((await listedMoves(page))[0].san, 'a8=N')
  })
})

test('licences: no image under a restrictive licence; every bundled package has its notice', {timeout: 30000}, async () => {
  const site = path.resolve(WEB, '..', 'build-web', 'site')
  const siteDir = process.env.PELLANDOR_SITE || site
  const files = []
  const walk = (dir) => {
    for (const entry of fs.readdirSync(dir, {withFileTypes: true})) {
      const file = path.join(dir, entry.name)
      if (entry.isDirectory()) walk(file)
      else files.push(file)
    }
  }
  walk(siteDir)
  for (const file of files.filter((f) => /\.(svg|css|js|html|webmanifest)$/.test(f))) {
    const text = fs.readFileSync(file, 'utf8')
    assert.doesNotMatch(text, /CC BY|BY-NC|BY-SA|NonCommercial|ShareAlike|Attribution-/i, file)
  }
  const notices = await (await fetch(new URL('THIRD-PARTY-NOTICES.txt', SITE_URL))).text()
  const pkg = JSON.parse(fs.readFileSync(path.join(WEB, 'package.json'), 'utf8'))
  // Every dependency but esbuild, which makes the bundle and is no part of it.
  for (const name of Object.keys(pkg.dependencies).filter((n) => n !== 'esbuild')) {
    const dir = path.join(WEB, 'node_modules', name)
    const info = JSON.parse(fs.readFileSync(path.join(dir, 'package.json'), 'utf8'))
    const licence = fs.readdirSync(dir).find((f) => /^licen[cs]e/i.test(f))
    const text = fs.readFileSync(path.join(dir, licence), 'utf8')
    const copyright = text.split('\n').find((line) => /copyright/i.test(line)).trim()
    assert.ok(notices.includes(`${name} ${info.version} (${info.license})`), `${name} named in the notices`)
    assert.ok(notices.includes(copyright), `${name}'s licence text (${copyright}) in the notices`)
  }
  assert.ok(notices.includes(fs.readFileSync(path.join(WEB, '..', 'LICENSE'), 'utf8').trim()), "Pellandor's licence")
  const html = await (await fetch(SITE_URL)).text()
  assert.match(html, /<a href="THIRD-PARTY-NOTICES.txt">/, 'the page links to the notices')
  assert.ok(files.some((f) => f.endsWith('THIRD-PARTY-NOTICES.txt')), 'the notices are a file of the site (and so of the web zip)')
})

// ---- features ------------------------------------------------------------------------------

test('review: the move list, the arrow keys, Home and End; the game goes on; play on from a move', {timeout: 90000}, async () => {
  await withPage(async (page) => {
    await newGame(page, {side: 'w', movetime: 0.1, book: false})
    await playMoves(page, ['e4', 'd4', 'Nc3'])
    const listed = await listedMoves(page)
    const at = (n) => gamePieces(replay(listed.slice(0, n)))
    await page.click('#moves button[data-ply="2"]')
    await expectBoard(page, at(2), 'the second move clicked')
    assert.equal(await page.getAttribute('body', 'data-view'), '2')
    await page.focus('#moves button[data-ply="2"]')
    for (const [key, plies] of [['ArrowLeft', 1], ['ArrowLeft', 0], ['ArrowLeft', 0], ['ArrowRight', 1], ['End', 6], ['Home', 0], ['ArrowRight', 1]]) {
      await page.keyboard.press(key)
      await expectBoard(page, at(plies), `after ${key}`)
    }
    // While reviewing, the board takes no move.
    await clickMove(page, 'e2', 'e4')
    await page.waitForTimeout(200)
    await expectBoard(page, at(1), 'no move while reviewing')
    assert.equal((await bodyState(page)).plies, 6)
    // The live game goes on while one looks back.
    await page.keyboard.press('End')
    await page.fill('#movetime', '1')
    const game = replay(listed)
    const move = game.moves({verbose: true}).find((m) => m.san === 'Nf3') || game.moves({verbose: true})[0]
    await clickMove(page, move.from, move.to)
    await page.waitForFunction(() => document.body.dataset.state === 'engine')
    await page.click('#moves button[data-ply="3"]')
    await waitHumanTurn(page, 8)
    assert.equal(await page.getAttribute('body', 'data-view'), '3', 'still viewing after the engine moved')
    await expectBoard(page, at(3), 'the view kept')
    // Play on from move 2 (the human to move): the moves after it go.
    await page.fill('#movetime', '0.1')
    await page.click('#moves button[data-ply="2"]')
    await clickConfirm(page, '#play-from-here')
    await page.waitForFunction(() => document.body.dataset.plies === '2' && document.body.dataset.view === 'live')
    await expectBoard(page, at(2), 'played on from move 2')
    await clickMove(page, 'g1', 'f3')
    await waitHumanTurn(page, 4)
    assert.deepEqual((await listedMoves(page)).slice(0, 3).map((m) => m.san), [listed[0].san, listed[1].san, 'Nf3'])
  })
})

test('typed moves: standard notation and coordinates, with the legal moves offered', {timeout: 60000}, async () => {
  await withPage(async (page) => {
    await page.setChecked('#book', false)
    await page.fill('#movetime', '0.1')
    const options = await page.$$eval('#legal-moves option', (list) => list.map((o) => o.value))
    assert.deepEqual(options.sort(), new Chess().moves().sort(), 'the legal moves offered')
    for (const [fen, typed, san] of [
      [null, 'e4', 'e4'],
      [null, 'g1f3', 'Nf3'],
      [null, 'nc3', 'Nc3'],
      ['r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1', 'O-O', 'O-O'],
      ['r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1', '0-0-0', 'O-O-O'],
      ['7k/4P3/8/8/8/8/8/K7 w - - 0 1', 'e8=Q', 'e8=Q+'],
      ['7k/4P3/8/8/8/8/8/K7 w - - 0 1', 'e7e8r', 'e8=R+'],
    ]) {
      if (fen) await setFen(page, fen)
      else await newGame(page, {side: 'w', movetime: 0.1, book: false})
      const before = (await bodyState(page)).plies
      await page.fill('#move-input', 'Ke3')
      await page.press('#move-input', 'Enter')
      assert.match(await page.textContent('#move-error'), /not a legal move/)
      assert.equal((await bodyState(page)).plies, before, 'an illegal typed move is not played')
      await page.fill('#move-input', typed)
      await page.click('#play-move')
      await waitHumanTurn(page, before + 2)
      assert.equal((await listedMoves(page))[before].san, san, typed)
      assert.equal(await page.inputValue('#move-input'), '', 'the field is emptied')
    }
  })
})

test('clocks: the engine on wtime/btime, increments, a flag for either side; resign', {timeout: 90000}, async () => {
  await withPage(async (page) => {
    await page.setChecked('#book', false)
    await page.selectOption('#time-control', '1+0')
    await clickConfirm(page, '#new-game')
    await engineReady(page)
    await page.waitForTimeout(300)
    assert.match(await page.textContent('#clock-bottom-time'), /^(1:00|0:59)$/)
    assert.equal(await page.textContent('#clock-top-time'), '1:00')
    await clickMove(page, 'e2', 'e4')
    await waitHumanTurn(page, 2)
    // The first move of each side is not timed; from the second on the clocks run.
    const lastGo = async () => (await sentLines(page)).filter((l) => l.startsWith('go ')).pop()
    assert.equal(await lastGo(), 'go wtime 60000 btime 60000 winc 0 binc 0')
    assert.equal(await page.getAttribute('#clock-top-time', 'data-ms'), '60000', 'the engine\'s first move is not timed')
    await page.waitForTimeout(500)
    await playMoves(page, ['d4'])
    const go = await lastGo()
    const m = /^go wtime (\d+) btime (\d+) winc 0 binc 0$/.exec(go)
    assert.ok(m, go)
    assert.ok(Number(m[1]) < 59500 && Number(m[1]) > 50000 && Number(m[2]) > 59500, go)
    assert.ok(Number(await page.getAttribute('#clock-top-time', 'data-ms')) < 60000, 'the engine\'s clock ran')
    assert.ok(await page.isDisabled('#take-back'), 'no take-back on the clock')

    // Three seconds and one a move: the increment comes, then White's flag falls.
    await page.selectOption('#time-control', 'custom')
    await page.fill('#custom-tc', '0.05+1')
    await clickConfirm(page, '#new-game')
    await engineReady(page)
    await clickMove(page, 'e2', 'e4')
    await waitHumanTurn(page, 2)
    const white = Number(await page.getAttribute('#clock-bottom-time', 'data-ms'))
    assert.ok(white > 3000, `the increment: ${white} ms`)
    await page.waitForSelector('#banner:not([hidden])', {timeout: 10000})
    assert.match(await page.textContent('#banner'), /^White lost on time: Black wins \(0-1\)$/)
    assert.equal(await page.textContent('#clock-bottom-time'), '0.0')

    // Resign, with the result in the PGN.
    await page.selectOption('#time-control', 'move')
    await page.fill('#movetime', '0.1')
    await clickConfirm(page, '#new-game')
    await clickMove(page, 'd2', 'd4')
    await waitHumanTurn(page, 2)
    await clickConfirm(page, '#resign')
    assert.match(await page.textContent('#banner'), /You resigned: Pellandor \(Black\) wins \(0-1\)/)
    assert.equal((await bodyState(page)).state, 'over')
    await page.click('#copy-pgn')
    assert.match(await page.inputValue('#export-text'), /\[Result "0-1"\]/)
  })
})

test('hint, evaluation bar, the line as an arrow, mate scores as mates', {timeout: 90000}, async () => {
  await withPage(async (page) => {
    await page.setChecked('#book', false)
    await page.fill('#movetime', '0.3')
    await page.click('#hint')
    await page.waitForSelector('#arrows .arrow-hint')
    const hint = await page.$eval('#arrows .arrow-hint', (g) => ({from: g.dataset.from, to: g.dataset.to}))
    const legal = new Chess().moves({verbose: true}).find((m) => m.from === hint.from && m.to === hint.to)
    assert.ok(legal, `the hint ${JSON.stringify(hint)} is a legal move`)
    assert.match(await page.textContent('#status'), new RegExp(`^Hint: ${legal.san.replace('+', '\\+')}\\.$`))
    assert.equal((await bodyState(page)).plies, 0, 'a hint plays nothing')

    // While the engine thinks (Black), the first move of its line is drawn; then the bar shows
    // the score for White.
    await page.fill('#movetime', '3')
    await clickMove(page, legal.from, legal.to)
    await page.waitForSelector('#arrows .arrow-pv', {timeout: 5000})
    const pv = await page.$eval('#arrows .arrow-pv', (g) => g.dataset.from)
    const game = new Chess()
    game.move(legal)
    assert.equal(game.get(pv)?.color, 'b', `the line's arrow starts on a black piece (${pv})`)
    assert.equal(await page.$('#arrows .arrow-hint'), null, 'the hint is gone after the move')
    await waitHumanTurn(page, 2)
    const bar = await page.evaluate(() => ({share: Number(document.getElementById('eval-bar').getAttribute('aria-valuenow')),
      text: document.getElementById('eval-text').textContent, score: document.getElementById('think-score').textContent}))
    const black = Number(bar.score.replace('\u2212', '-'))
    assert.ok(Number.isFinite(black), JSON.stringify(bar))
    assert.ok(Number(bar.text.replace('\u2212', '-')) === -black, `the bar's text is the score for White: ${JSON.stringify(bar)}`)
    assert.ok(black > 0 ? bar.share < 50 : black < 0 ? bar.share > 50 : bar.share === 50, JSON.stringify(bar))
    assert.equal(await page.$('#arrows .arrow-pv'), null, 'no line arrow once the engine has moved')

    // The engine (White) mates in one after the human's move: the score says M1.
    await page.fill('#movetime', '0.5')
    await setFen(page, '6k1/1p3ppp/8/8/8/8/8/R5K1 b - - 0 1')
    await clickMove(page, 'b7', 'b6')
    await page.waitForSelector('#banner:not([hidden])')
    assert.match(await page.textContent('#banner'), /Checkmate: White wins/)
    assert.equal(await page.textContent('#think-score'), '+M1')
    assert.equal(await page.getAttribute('#eval-bar', 'aria-valuenow'), '100')
  })
})

const GAME_PGN = `[Event "Casual game"]
[White "Anna"]
[Black "Ben"]
[Result "*"]

1. e4 {a comment} e5 2. Nf3 Nc6 3. Bb5 (3. Bc4 Bc5) a6 *`

test('PGN import, from the box and from a file, played on from its end or any move; the board editor', {timeout: 90000}, async () => {
  await withPage(async (page) => {
    await page.setChecked('#book', false)
    await page.fill('#movetime', '0.1')
    await page.click('#import-panel summary')
    await page.fill('#pgn-input', '1. e4 e5 2. Qh5 Ke7 3. Qxe8')
    await clickConfirm(page, '#import-pgn')
    assert.match(await page.textContent('#pgn-error'), /cannot be read/)
    assert.equal((await bodyState(page)).plies, 0, 'nothing changed by a bad PGN')

    await page.fill('#pgn-input', GAME_PGN)
    await clickConfirm(page, '#import-pgn')
    const sans = ['e4', 'e5', 'Nf3', 'Nc6', 'Bb5', 'a6']
    await page.waitForFunction(() => document.body.dataset.plies === '6')
    assert.deepEqual((await listedMoves(page)).map((m) => m.san), sans)
    const end = new Chess()
    for (const san of sans) end.move(san)
    await expectBoard(page, gamePieces(end), 'the end of the game imported')
    assert.equal((await bodyState(page)).state, 'human', 'the user plays on from the end, White to move')
    await clickMove(page, 'b5', 'a4')
    await waitHumanTurn(page, 8)

    // From a file with a FEN, played on from its first move: the user takes the side to move.
    const fen = '4k3/8/8/8/8/8/4PP2/4K3 b - - 0 30'
    await page.setInputFiles('#pgn-file', {name: 'game.pgn', mimeType: 'text/plain',
      buffer: Buffer.from(`[SetUp "1"]\n[FEN "${fen}"]\n\n30... Kd7 31. e4 Ke6 *`)})
    await page.click('#confirm-yes')
    await page.waitForFunction(() => document.body.dataset.plies === '3')
    assert.equal(await page.inputValue('#side'), 'w')
    await page.click('#moves button[data-ply="1"]')
    await clickConfirm(page, '#play-from-here')
    await page.waitForFunction(() => document.body.dataset.plies === '1' && document.body.dataset.view === 'live')
    assert.equal(await page.inputValue('#side'), 'w')
    await clickMove(page, 'f2', 'f4')
    await waitHumanTurn(page, 3)
    assert.ok((await sentLines(page)).includes(`position fen ${fen} moves e8d7 f2f4`))

    // The board editor: an empty board, kings and a rook, White to move, the engine first.
    await page.click('#edit-board')
    await page.click('#editor-clear')
    await expectBoard(page, {}, 'the board emptied')
    for (const [piece, square] of [['wk', 'e1'], ['wr', 'a1'], ['bk', 'e8'], ['bp', 'h7'], ['bp', 'h7']]) {
      await page.click(`#palette button[data-piece="${piece}"]`)
      await clickSquare(page, square)
    }
    await expectBoard(page, {e1: 'wk', a1: 'wr', e8: 'bk'}, 'the pieces placed (h7 placed and cleared)')
    // By keyboard: the cursor (on e2, where it starts) places the piece picked, and clears it again.
    await page.click('#palette button[data-piece="wp"]')
    await page.focus('#board')
    await page.keyboard.press('Enter')
    await expectBoard(page, {e1: 'wk', a1: 'wr', e8: 'bk', e2: 'wp'}, 'a pawn placed by keyboard')
    await page.keyboard.press('Enter')
    await expectBoard(page, {e1: 'wk', a1: 'wr', e8: 'bk'}, 'the pawn cleared by keyboard')
    await page.click('#palette button[data-piece="bk"]')
    await clickSquare(page, 'e8')
    await clickConfirm(page, '#editor-start')
    assert.match(await page.textContent('#editor-error'), /cannot be played: .*black king/)
    await page.click('#palette button[data-piece="bk"]')
    await clickSquare(page, 'e8')
    await page.selectOption('#editor-turn', 'w')
    await page.check('#editor-engine-first')
    await clickConfirm(page, '#editor-start')
    await waitHumanTurn(page, 1)
    assert.equal(await page.inputValue('#side'), 'b', 'the user plays Black')
    assert.ok((await sentLines(page)).includes('position fen 4k3/8/8/8/8/8/8/R3K3 w Q - 0 1'), 'the engine moved first')
  })
})

test('a reload, a closed tab: the game comes back with its settings and clocks', {timeout: 90000}, async () => {
  await withPage(async (page, context) => {
    await page.setChecked('#book', false)
    await page.check('#auto-queen')
    await page.selectOption('#side', 'b')
    await page.selectOption('#time-control', '1+0')
    await clickConfirm(page, '#new-game')
    await waitHumanTurn(page, 1)
    const game = replay(await listedMoves(page))
    const move = game.moves({verbose: true}).find((m) => m.from === 'g8') || game.moves({verbose: true})[0]
    await clickMove(page, move.from, move.to)
    await waitHumanTurn(page, 3)
    const before = {moves: await listedMoves(page), black: Number(await page.getAttribute('#clock-bottom-time', 'data-ms')),
      white: Number(await page.getAttribute('#clock-top-time', 'data-ms'))}
    await page.reload()
    await engineReady(page)
    await page.waitForFunction(() => document.body.dataset.plies === '3')
    assert.deepEqual(await listedMoves(page), before.moves, 'the moves after a reload')
    assert.equal(await page.inputValue('#time-control'), '1+0')
    assert.ok(await page.isChecked('#auto-queen'))
    assert.equal(await page.getAttribute('#board', 'data-orientation'), 'b')
    const white = Number(await page.getAttribute('#clock-top-time', 'data-ms'))
    const black = Number(await page.getAttribute('#clock-bottom-time', 'data-ms'))
    assert.ok(Math.abs(white - before.white) < 300, `White's clock kept: ${white} against ${before.white}`)
    assert.ok(black <= before.black && black > before.black - 5000, `Black's clock kept: ${black} against ${before.black}`)
    // A closed tab: a new one in the same browser plays on.
    await page.close()
    const again = await context.newPage()
    await again.goto(SITE_URL)
    await engineReady(again)
    await again.waitForFunction(() => document.body.dataset.plies === '3')
    const next = replay(await listedMoves(again)).moves({verbose: true})[0]
    await clickMove(again, next.from, next.to)
    await waitHumanTurn(again, 5)
  })
})

test('offline: after the first visit the page loads and plays with no network; it can be installed', {timeout: 90000}, async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pellandor-profile-'))
  const context = await launchProfile(dir)
  try {
    const page = context.pages()[0] || await context.newPage()
    const errors = []
    page.on('pageerror', (error) => errors.push(error.message))
    await page.goto(SITE_URL)
    await engineReady(page)
    await page.evaluate(() => navigator.serviceWorker.ready)
    await page.waitForFunction(async () => {
      const keys = await caches.keys()
      return keys.length > 0 && (await (await caches.open(keys[0])).keys()).length > 10
    })
    const cdp = await context.newCDPSession(page)
    const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors')
    assert.deepEqual(installabilityErrors, [], 'the browser can install the page')

    await context.setOffline(true)
    await page.reload()
    await engineReady(page)
    await page.setChecked('#book', false)
    await page.fill('#movetime', '0.1')
    await clickMove(page, 'e2', 'e4')
    await waitHumanTurn(page, 2)
    assert.match(await page.textContent('#status'), /Your move/)
    assert.deepEqual(errors, [])
  } finally {
    await context.close()
    fs.rmSync(dir, {recursive: true, force: true})
  }
})

test('sounds when switched on; captured material; auto-queen; the side to move in the title', {timeout: 60000}, async () => {
  await withPage(async (page) => {
    await page.setChecked('#book', false)
    await page.fill('#movetime', '0.1')
    assert.equal(await page.isChecked('#sound'), false, 'sound is off at first')
    assert.match(await page.title(), /^White to move \(you\)/)
    await setFen(page, '4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1')
    await clickMove(page, 'e4', 'd5')
    await page.waitForFunction(() => document.body.dataset.state === 'engine' || document.body.dataset.plies === '2')
    await waitHumanTurn(page, 2)
    assert.deepEqual(await page.evaluate(() => globalThis.tones), [], 'no sound while it is off')
    assert.equal(await page.getAttribute('#captured-bottom', 'data-taken'), '1 pawn')
    assert.equal(await page.getAttribute('#captured-bottom', 'data-lead'), '1')
    assert.equal(await page.getAttribute('#captured-top', 'data-taken'), '')

    await page.check('#sound')
    for (const [fen, from, to, tones] of [
      ['4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1', 'e4', 'd5', [330, 220]],      // a capture
      ['4k3/8/8/8/8/8/4P3/4K3 w - - 0 1', 'e2', 'e3', [520]],             // a move
      ['3k4/8/8/8/8/8/8/R3K3 w - - 0 1', 'a1', 'a8', [660, 880]],          // a check
      ['6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1', 'a1', 'a8', [392, 494, 587]],  // mate: the game ends
    ]) {
      await setFen(page, fen)
      await page.evaluate(() => {
        globalThis.tones.length = 0
      })
      await clickMove(page, from, to)
      await page.waitForFunction(() => globalThis.tones.length > 0)
      assert.deepEqual((await page.evaluate(() => globalThis.tones)).slice(0, tones.length), tones, `${from}${to} in ${fen}`)
      await page.waitForFunction(() => document.body.dataset.state !== 'engine')
    }

    // Auto-queen: no dialog.
    await page.check('#auto-queen')
    await page.fill('#movetime', '4')
    await setFen(page, '7k/P7/8/8/8/8/8/K7 w - - 0 1')
    await clickMove(page, 'a7', 'a8')
    await page.waitForFunction(() => document.body.dataset.state === 'engine')
    assert.match(await page.title(), /^Black to move/)
    assert.ok(await page.isHidden('#promotion'))
    assert.equal((await listedMoves(page))[0].san, 'a8=Q+')
    await waitHumanTurn(page, 2)
    assert.match(await page.title(), /^White to move \(you\)/)
  }, {init: () => {
    globalThis.tones = []
    const create = AudioContext.prototype.createOscillator
    AudioContext.prototype.createOscillator = function () {
      const oscillator = create.call(this)
      const start = oscillator.start
      oscillator.start = function (...args) {
        globalThis.tones.push(this.frequency.value)
        return start.apply(this, args)
      }
      return oscillator
    }
  }})
})
