// Files, links and the questions before a game is dropped, in headless Chromium with the real
// engine: the PGN downloaded, a link to the game or a position, a file of several games, a byte-
// order mark, an empty import box, New game and Import asking first.
import {test} from 'node:test'
import assert from 'node:assert/strict'
import fs from 'node:fs'
import {Chess} from 'chess.js'
import {
  SITE_URL, bodyState, browser, clickMove, engineReady, expectBoard, expectNoViolation, gamePieces, importPgn,
  listedMoves, newGame, shareBrowser, waitHumanTurn, withPage,
} from './browser.mjs'

shareBrowser()

test('Download PGN saves a file that replays to the game', {timeout: 60000}, async () => {
  await withPage(browser, async (page) => {
    await newGame(page, {side: 'w', movetime: 0.1, book: false})
    await clickMove(page, 'e2', 'e4')
    await waitHumanTurn(page, 2)
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download-pgn')])
    assert.match(download.suggestedFilename(), /^pellandor-\d{4}-\d\d-\d\d\.pgn$/)
    const text = fs.readFileSync(await download.path(), 'utf8')
    const game = new Chess()
    game.loadPgn(text)
    assert.deepEqual(game.history(), (await listedMoves(page)).map((m) => m.san))
    assert.match(text, /\[White "You"\]/)
  })
})

test('a link opens the page at the game, at a move viewed, or at a position; a bad one says why', {timeout: 60000}, async () => {
  await withPage(browser, async (page, context) => {
    await newGame(page, {side: 'w', movetime: 0.1, book: false})
    await clickMove(page, 'e2', 'e4')
    await waitHumanTurn(page, 2)
    await clickMove(page, 'd2', 'd4')
    await waitHumanTurn(page, 4)
    const moves = await listedMoves(page)
    await page.click('#moves button[data-ply="2"]')
    await page.click('#copy-link')
    const link = await page.inputValue('#export-text')
    assert.ok(link.startsWith(SITE_URL), link)
    assert.match(link, /#moves=[a-h1-8,]+&ply=2$/)

    const other = await context.newPage()
    await other.goto(link)
    await engineReady(other)
    // The tab's own game is the one it kept: the link's game replaces it only if asked to.
    if (await other.isVisible('#confirm')) await other.click('#confirm-yes')
    await other.waitForFunction(() => document.body.dataset.plies === '4')
    assert.deepEqual(await listedMoves(other), moves)
    assert.equal(await other.getAttribute('body', 'data-view'), '2', 'viewed where the link was made')
    assert.doesNotMatch(other.url(), /#/, 'the address loses the link once it is opened')
    await other.close()

    // A position: the user plays its side to move.
    const fen = '4k3/8/8/8/8/8/4P3/4K3 b - - 0 1'
    const position = await context.newPage()
    await position.goto(`${SITE_URL}#fen=${fen.replace(/ /g, '+')}`)
    await engineReady(position)
    if (await position.isVisible('#confirm')) await position.click('#confirm-yes')
    await expectBoard(position, gamePieces(new Chess(fen)), 'the position of the link')
    assert.equal(await position.inputValue('#side'), 'b')
    // A link with a move that is not legal changes nothing.
    await position.goto(`${SITE_URL}#moves=e2e4,e2e4`)
    await engineReady(position)
    assert.match(await position.textContent('#link-error'), /^The link cannot be opened: e2e4 is not a legal move after 1 moves\. Nothing was changed\.$/)
    await expectBoard(position, gamePieces(new Chess(fen)), 'the game kept after a bad link')
    await position.close()
  })
})

const FILE = '\uFEFF[Event "First"]\n[White "Anna"]\n[Black "Ben"]\n[Result "1-0"]\n\n1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0\n\n' +
  '[Event "Second"]\n[White "Ben"]\n[Black "Anna"]\n[Result "*"]\n\n1. d4 d5 2. c4 *\n'

test('a file of several games: the user chooses one; a byte-order mark is no error', {timeout: 60000}, async () => {
  await withPage(browser, async (page) => {
    await page.click('#import-panel summary')
    await page.setInputFiles('#pgn-file', {name: 'games.pgn', mimeType: 'text/plain', buffer: Buffer.from(FILE)})
    await page.waitForSelector('#pgn-choice:not([hidden])')
    assert.ok(await page.isHidden('#pgn-error'), 'no error for a file of several games')
    const labels = await page.$$eval('#pgn-games option', (options) => options.map((o) => o.textContent))
    assert.deepEqual(labels, ['Anna – Ben, 1-0 (First)', 'Ben – Anna, * (Second)'])
    await expectNoViolation(page, 'the choice of a game')
    await page.selectOption('#pgn-games', '1')
    await page.click('#pgn-open')
    await page.waitForFunction(() => document.body.dataset.plies === '3')
    assert.deepEqual((await listedMoves(page)).map((m) => m.san), ['d4', 'd5', 'c4'])
    assert.ok(await page.isHidden('#pgn-choice'))
    // Pasted with a byte-order mark.
    await importPgn(page, '\uFEFF1. e4 e5 2. Nf3 *')
    await page.waitForFunction(() => document.body.dataset.plies === '3')
    assert.ok(await page.isHidden('#pgn-error'))
  })
})

test('New game and Import ask before the game in progress is dropped; an empty box is refused', {timeout: 60000}, async () => {
  await withPage(browser, async (page) => {
    await newGame(page, {side: 'w', movetime: 0.1, book: false})
    await clickMove(page, 'e2', 'e4')
    await waitHumanTurn(page, 2)
    const moves = await listedMoves(page)
    await page.click('#new-game')
    await page.waitForSelector('#confirm[open]')
    assert.match(await page.textContent('#confirm-text'), /game in progress will be lost/)
    await expectNoViolation(page, 'the question open')
    await page.click('#confirm-no')
    assert.deepEqual(await listedMoves(page), moves, 'No keeps the game')
    // Escape answers no too.
    await page.click('#new-game')
    await page.keyboard.press('Escape')
    assert.ok(await page.isHidden('#confirm'))
    assert.deepEqual(await listedMoves(page), moves)

    await page.click('#import-panel summary')
    await page.fill('#pgn-input', '')
    await page.click('#import-pgn')
    assert.match(await page.textContent('#pgn-error'), /Paste a game in PGN into the box, or open a file, first/)
    assert.ok(await page.isHidden('#confirm'))
    assert.deepEqual(await listedMoves(page), moves, 'an empty box changes nothing')
    await page.fill('#pgn-input', '1. d4 d5 *')
    await page.click('#import-pgn')
    await page.waitForSelector('#confirm[open]')
    await page.click('#confirm-no')
    assert.deepEqual(await listedMoves(page), moves, 'the import is not made when the user keeps the game')
    await page.click('#import-pgn')
    await page.click('#confirm-yes')
    await page.waitForFunction(() => document.body.dataset.plies === '2')
    assert.equal((await bodyState(page)).state, 'human')
  })
})
