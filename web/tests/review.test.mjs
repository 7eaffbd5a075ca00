// Review and analysis in headless Chromium with the real engine: the analysis of a finished game
// (progress, Cancel, the graph, the marks with the better line, the summary, the line of a
// position reviewed, the PGN's NAGs and comments), opening names as the game goes, the arrow keys
// after a move by mouse, End in the move box.
import {test} from 'node:test'
import assert from 'node:assert/strict'
import {Chess} from 'chess.js'
import {
  bodyState, browser, clickMove, dragMove, expectNoViolation, importPgn, listedMoves, newGame, shareBrowser,
  waitHumanTurn, withPage,
} from './browser.mjs'

shareBrowser()

// Black blunders the mate in one at move 3.
const BLUNDER = '[White "Anna"]\n[Black "Ben"]\n[Result "1-0"]\n\n1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# 1-0'

test('analysis: progress, the graph, ?? with the better line, the summary, review lines, the PGN', {timeout: 90000}, async () => {
  await withPage(browser, async (page) => {
    assert.ok(await page.isDisabled('#analyse'), 'nothing to analyse in a game not begun')
    await importPgn(page, BLUNDER)
    await page.waitForFunction(() => document.body.dataset.state === 'over')
    await page.click('#analyse')
    await page.waitForSelector('#analysis-progress:not([hidden])')
    assert.match(await page.textContent('#analysis-count'), /^Analysing: \d of 8 positions$/)
    await expectNoViolation(page, 'the analysis under way')
    await page.waitForSelector('#analysis:not([hidden])', {timeout: 30000})
    assert.ok(await page.isHidden('#analysis-progress'))

    const marks = await page.$$eval('#moves .move[data-ply]', (moves) => moves.map((m) => m.dataset.mark || ''))
    assert.equal(marks[5], '??', `3... Nf6 is a blunder: ${JSON.stringify(marks)}`)
    assert.equal(marks.filter((m) => m === '??').length, 1, JSON.stringify(marks))
    const black = await page.$$eval('#analysis-summary tr[data-color="b"] td', (cells) => cells.map((c) => c.textContent))
    assert.equal(black[2], '1', `one blunder for Black: ${black}`)
    assert.ok(await page.$$eval('#eval-graph .graph-mark', (dots) => dots.length) >= 1, 'the blunder on the graph')
    await expectNoViolation(page, 'the analysis shown')

    // A click on the graph's point of move 6 (3... Nf6) goes there; the note has the better move.
    const box = await page.locator('#eval-graph').boundingBox()
    await page.mouse.click(box.x + (box.width * 6) / 7, box.y + box.height / 2)
    assert.equal(await page.getAttribute('body', 'data-view'), '6')
    const note = await page.textContent('#analysis-note')
    assert.match(note, /^3\.\.\. Nf6\?\? Blunder .*Better was (\w+): 3\.\.\. \1/, note)
    const better = /Better was (\w+)/.exec(note)[1]
    const game = new Chess()
    for (const san of ['e4', 'e5', 'Bc4', 'Nc6', 'Qh5']) game.move(san)
    assert.ok(game.moves().includes(better), `${better} is a legal move there`)
    assert.notEqual(better, 'Nf6')
    // The engine's line of the position viewed, and its best move as an arrow.
    assert.equal(await page.textContent('#think-label'), 'Analysis')
    assert.match(await page.textContent('#think-pv'), /^4\. Qxf7#/)
    assert.equal(await page.getAttribute('#arrows .arrow-best', 'data-from'), 'h5')

    // The PGN carries the analysis: an evaluation for every move, the blunder's NAG and line.
    await page.click('#copy-pgn')
    const pgn = await page.inputValue('#export-text')
    assert.match(pgn, /\[White "Anna"\]\n\[Black "Ben"\]/, 'an imported game keeps its players')
    assert.match(pgn.replace(/\s+/g, ' '), /Nf6 \$4 \{\[%eval #1\] Blunder\. Better was \w+\.\}\s+\(3\.\.\. \w+/, pgn)
    assert.equal((pgn.match(/\[%eval /g) || []).length, 6, `an evaluation for each move but the mate: ${pgn}`)
    const replay = new Chess()
    replay.loadPgn(pgn)
    assert.deepEqual(replay.history(), ['e4', 'e5', 'Bc4', 'Nc6', 'Qh5', 'Nf6', 'Qxf7#'])
  })
})

test('analysis: Cancel stops it; a game in progress against the engine is not analysed', {timeout: 60000}, async () => {
  await withPage(browser, async (page) => {
    await newGame(page, {side: 'w', movetime: 0.1, book: false})
    await clickMove(page, 'e2', 'e4')
    await waitHumanTurn(page, 2)
    assert.ok(await page.isDisabled('#analyse'), 'not during a game against the engine')
    await importPgn(page, '1. d4 d5 2. c4 e6 3. Nc3 Nf6 4. Bg5 Be7 5. e3 O-O 6. Nf3 Nbd7 *')
    await page.waitForFunction(() => document.body.dataset.plies === '12')
    await page.click('#analyse')
    await page.waitForFunction(() => /Analysing: [1-9]/.test(document.getElementById('analysis-count').textContent))
    await page.click('#analysis-cancel')
    assert.ok(await page.isHidden('#analysis-progress'))
    assert.equal(await page.textContent('#analysis-note'), 'Analysis cancelled.')
    await page.waitForTimeout(1500)
    assert.ok(await page.isHidden('#analysis'), 'no analysis shown after Cancel')
    assert.ok(await page.isEnabled('#analyse'), 'it can be started again')
  })
})

test('opening names above the moves, as the game goes and in review; the PGN\'s ECO tag', {timeout: 60000}, async () => {
  await withPage(browser, async (page) => {
    await page.fill('#movetime', '0.1')
    await page.setChecked('#book', false)
    await page.waitForFunction(() => document.body.dataset.engine === 'ready')
    await importPgn(page, '1. e4 c5 2. Nf3 d6 3. d4 cxd4 4. Nxd4 Nf6 5. Nc3')
    await page.waitForSelector('#opening:not([hidden])')
    const deep = await page.textContent('#opening')
    assert.match(deep, /^B\d\d Sicilian/, deep)
    await page.click('#moves button[data-ply="2"]')
    assert.match(await page.textContent('#opening'), /^B20 Sicilian defence$/)
    await page.keyboard.press('End')
    assert.equal(await page.textContent('#opening'), deep)
    // The user (Black) plays on: the name follows the game.
    await clickMove(page, 'a7', 'a6')
    await page.waitForFunction((name) => document.getElementById('opening').textContent !== name, deep)
    assert.match(await page.textContent('#opening'), /^B9\d Sicilian.*Najdorf/)
    await page.click('#copy-pgn')
    assert.match(await page.inputValue('#export-text'), /\[ECO "B9\d"\]\n\[Opening "Sicilian"\]\n\[Variation "Najdorf/)
    // A transposed order of moves finds the name of its position.
    await importPgn(page, '1. c4 e6 2. d4 d5 3. Nc3 Nf6')
    await page.waitForFunction(() => document.body.dataset.plies === '6')
    assert.match(await page.textContent('#opening'), /^D3\d QGD/)
  })
})

test('after a move by mouse the arrow keys step through the moves; End in the move box returns', {timeout: 60000}, async () => {
  await withPage(browser, async (page) => {
    await newGame(page, {side: 'w', movetime: 0.1, book: false})
    await clickMove(page, 'e2', 'e4')
    await waitHumanTurn(page, 2)
    const listed = await listedMoves(page)
    const game = new Chess()
    for (const {san} of listed) game.move(san)
    const next = game.moves({verbose: true}).find((m) => m.from === 'g1')
    await dragMove(page, next.from, next.to)
    await waitHumanTurn(page, 4)
    for (const [key, view] of [['ArrowLeft', '3'], ['ArrowLeft', '2'], ['ArrowRight', '3'], ['Home', '0'], ['End', 'live']]) {
      await page.keyboard.press(key)
      assert.equal(await page.getAttribute('body', 'data-view'), view, `after ${key}`)
    }
    // A move typed while reviewing: End in the move box returns to the game, as the message says.
    await page.click('#moves button[data-ply="1"]')
    assert.equal(await page.getAttribute('body', 'data-view'), '1')
    const live = new Chess()
    for (const {san} of await listedMoves(page)) live.move(san)
    const typed = live.moves()[0]
    await page.fill('#move-input', typed)
    await page.press('#move-input', 'Enter')
    assert.match(await page.textContent('#move-error'), /press End/)
    await page.press('#move-input', 'End')
    assert.equal(await page.getAttribute('body', 'data-view'), 'live', 'End in the move box returns to the game')
    await page.press('#move-input', 'Enter')
    await waitHumanTurn(page, 6)
    assert.equal((await listedMoves(page))[4].san, typed, 'and the move is played from there')
    assert.equal((await bodyState(page)).state, 'human')
  })
})
