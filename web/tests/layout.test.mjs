// What the page shows where, in headless Chromium with the real engine: a typed move's message in
// view on common desktop screens, a phone on its side and upright, the board editor on a laptop,
// the evaluation bar and the material lead, the score during a hint, settings for the next game,
// the time field's message, and axe-core in the states these reach (the engine log opened).
import {test} from 'node:test'
import assert from 'node:assert/strict'
import {
  browser, clickConfirm, clickMove, clickSquare, decodePng, expectNoViolation, newGame, shareBrowser,
  waitHumanTurn, withPage,
} from './browser.mjs'

shareBrowser()

const rect = (page, selector) => page.evaluate((s) => document.querySelector(s).getBoundingClientRect().toJSON(), selector)

test('a typed move\'s message is in view at 1280x720, 1366x768 and 1920x1080, on the clock too', {timeout: 60000}, async () => {
  for (const [width, height] of [[1280, 720], [1366, 768], [1920, 1080]]) {
    await withPage(browser, async (page) => {
      await page.selectOption('#time-control', '5+0')
      await clickConfirm(page, '#new-game')
      await page.fill('#move-input', 'Ke5')
      await page.press('#move-input', 'Enter')
      await page.evaluate(() => window.scrollTo(0, 0))
      const error = await rect(page, '#move-error')
      const board = await rect(page, '#board svg')
      const what = `${width} x ${height}: message ${JSON.stringify(error)}`
      assert.match(await page.textContent('#move-error'), /not a legal move/)
      assert.ok(error.height > 0 && error.top >= 0 && error.bottom <= height, what)
      assert.ok(board.width >= height * 0.6, `the board keeps its size: ${board.width}, ${what}`)
    }, {viewport: {width, height}})
  }
})

test('a phone on its side shows the whole board; upright, the moves follow the board closely', {timeout: 60000}, async () => {
  for (const [width, height] of [[740, 360], [667, 375], [568, 320]]) {
    await withPage(browser, async (page) => {
      const a1 = await rect(page, '#board rect[data-square="a1"]')
      const a8 = await rect(page, '#board rect[data-square="a8"]')
      const clocks = [await rect(page, '#clock-top'), await rect(page, '#clock-bottom')]
      const what = `${width} x ${height}: a8 ${JSON.stringify(a8)}, a1 ${JSON.stringify(a1)}`
      assert.ok(a8.top >= 0 && a1.bottom <= height, `the first and last ranks in view, ${what}`)
      for (const clock of clocks) assert.ok(clock.top >= 0 && clock.bottom <= height, `the clock rows in view, ${what}`)
    }, {viewport: {width, height}})
  }
  for (const [width, height] of [[375, 667], [390, 844], [414, 896]]) {
    await withPage(browser, async (page) => {
      const board = await rect(page, '#board svg')
      const moves = await rect(page, '#moves-panel')
      assert.ok(moves.top - board.bottom < 220, `${width} x ${height}: the moves ${moves.top - board.bottom} px below the board`)
    }, {viewport: {width, height}})
  }
})

test('the board editor at 1366x768: picking pieces keeps the whole board in view', {timeout: 60000}, async () => {
  await withPage(browser, async (page) => {
    await page.click('#edit-board')
    for (const [piece, square] of [['bq', 'd5'], ['wn', 'e4'], ['bp', 'a8'], ['', 'h1']]) {
      await page.click(`#palette button[data-piece="${piece}"]`)
      const a8 = await rect(page, '#board rect[data-square="a8"]')
      const h1 = await rect(page, '#board rect[data-square="h1"]')
      const palette = await rect(page, '#palette')
      assert.ok(a8.top >= 0 && h1.bottom <= 768, `the board in view after picking ${piece}: a8 ${a8.top}, h1 ${h1.bottom}`)
      assert.ok(palette.top >= 0 && palette.bottom <= 768, `the palette in view: ${JSON.stringify(palette)}`)
      await clickSquare(page, square)
    }
    const placed = () => page.$$eval('#board .pieces g[data-square]', (gs) => gs.map((g) => g.dataset.square + g.dataset.piece))
    await page.waitForFunction(() => !document.querySelector('#board .pieces g[data-square="h1"]'), null, {timeout: 3000})
      .catch(() => {})
    const pieces = await placed()
    assert.ok(pieces.includes('d5bq') && pieces.includes('e4wn') && pieces.includes('a8bp') && !pieces.some((p) => p.startsWith('h1')), pieces.join(' '))
    await expectNoViolation(page, 'the board editor')
  }, {viewport: {width: 1366, height: 768}})
})

test('the evaluation bar framed, White\'s part white; the material lead named; a hint\'s score is Pellandor\'s', {timeout: 60000}, async () => {
  await withPage(browser, async (page) => {
    await page.setChecked('#book', false)
    await page.fill('#movetime', '0.5')
    // The engine (White) mates: the bar is all White's, and still shows as a bar.
    await page.fill('#fen-input', '6k1/1p3ppp/8/8/8/8/8/R5K1 b - - 0 1')
    await clickConfirm(page, '#set-fen')
    await clickMove(page, 'b7', 'b6')
    await page.waitForSelector('#banner:not([hidden])')
    assert.equal(await page.getAttribute('#eval-bar', 'aria-valuenow'), '100')
    await page.waitForTimeout(400)
    const box = await page.locator('#eval-bar').boundingBox()
    const image = decodePng(await page.screenshot({clip: {x: box.x - 4, y: box.y, width: box.width + 8, height: box.height}}))
    const luminance = ([r, g, b]) => 0.2126 * r + 0.7152 * g + 0.0722 * b
    const y = Math.round(image.height * 0.25)
    const outside = luminance(image.at(1, y))
    const edge = luminance(image.at(5, y))
    const inside = luminance(image.at(Math.round(image.width / 2), y))
    console.log(`evaluation bar all White's: page ${outside.toFixed(0)}, frame ${edge.toFixed(0)}, inside ${inside.toFixed(0)}`)
    assert.ok(outside - edge > 100, `a dark frame against the page: ${outside} against ${edge}`)
    assert.ok(inside > 250, `White's part is white: ${inside}`)

    // A capture: the lead in material is named as such, not a bare number beside a score.
    await page.fill('#fen-input', '4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1')
    await clickConfirm(page, '#set-fen')
    await clickMove(page, 'e4', 'd5')
    await waitHumanTurn(page, 2)
    assert.match(await page.textContent('#captured-bottom .lead'), /^\+1 in material$/)

    // During a hint the score is still Pellandor's: the user mates in one, Pellandor is mated.
    await page.fill('#fen-input', '6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1')
    await clickConfirm(page, '#set-fen')
    await page.click('#hint')
    await page.waitForSelector('#arrows .arrow-hint')
    assert.equal(await page.textContent('#think-score'), '\u2212M1')
    assert.equal(await page.textContent('#eval-text'), '+M1', 'the bar gives the score for White')
  })
})

test('settings changed during a game say they are for the next one; the time field\'s message goes', {timeout: 60000}, async () => {
  await withPage(browser, async (page) => {
    await newGame(page, {side: 'w', movetime: 0.1, book: false})
    await clickMove(page, 'e2', 'e4')
    await waitHumanTurn(page, 2)
    assert.ok(await page.isHidden('#next-game-note'))
    await page.selectOption('#time-control', '3+2')
    assert.match(await page.textContent('#next-game-note'), /^From the next game \(New game\): the new time control\./)
    await page.selectOption('#side', 'b')
    assert.match(await page.textContent('#next-game-note'), /you play Black and the new time control/)
    assert.equal(await page.$$eval('.clock:not([hidden])', (c) => c.length), 0, 'this game has no clocks still')
    await page.selectOption('#time-control', 'move')
    await page.selectOption('#side', 'w')
    assert.ok(await page.isHidden('#next-game-note'), 'back to this game\'s settings: no note')

    await page.fill('#movetime', '0')
    await page.press('#movetime', 'Tab')
    assert.match(await page.textContent('#movetime-error'), /At least 0.05 s per move\. The field was set to 0.05 s\./)
    await page.fill('#movetime', '2')
    assert.ok(await page.isHidden('#movetime-error'), 'a valid value takes the message away at once')
  })
})

test('axe-core finds no violation with the engine log open', {timeout: 60000}, async () => {
  await withPage(browser, async (page) => {
    await page.click('#engine-log-panel summary')
    await page.waitForFunction(() => document.getElementById('engine-log').childElementCount > 2)
    await expectNoViolation(page, 'the engine log open')
  })
})
