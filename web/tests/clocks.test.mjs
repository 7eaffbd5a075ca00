// Clocks and the end of a game in headless Chromium with the real engine: the clocks start after
// the first moves, a dead engine on the clock is replaced before its flag falls, a flag against a
// side that can still mate loses, Resign asks and is final.
import {test} from 'node:test'
import assert from 'node:assert/strict'
import {
  browser, clickConfirm, clickMove, engineReady, newGame, patchFirstEngine, shareBrowser, waitHumanTurn,
  withPage,
} from './browser.mjs'

shareBrowser()

const ms = async (page, where) => Number(await page.getAttribute(`#clock-${where}-time`, 'data-ms'))

test('the clocks start once each side has made its first move', {timeout: 60000}, async () => {
  await withPage(browser, async (page) => {
    await page.setChecked('#book', false)
    await page.selectOption('#time-control', '1+0')
    await clickConfirm(page, '#new-game')
    await engineReady(page)
    await page.waitForTimeout(1500)
    assert.equal(await ms(page, 'bottom'), 60000, 'no clock runs before the first move')
    assert.equal(await page.$$eval('.clock.running', (c) => c.length), 0)
    await clickMove(page, 'e2', 'e4')
    await waitHumanTurn(page, 2)
    assert.equal(await ms(page, 'top'), 60000, 'the engine\'s first move is not timed')
    await page.waitForTimeout(1200)
    const mine = await ms(page, 'bottom')
    assert.ok(mine < 59000 && mine > 55000, `then the player's clock runs: ${mine}`)
    assert.equal(await page.getAttribute('#clock-bottom-time', 'class'), 'clock running')
  })
})

test('an engine that stops answering on the clock is replaced long before its flag falls', {timeout: 60000}, async () => {
  await withPage(browser, async (page, context) => {
    await patchFirstEngine(context, '(go, searches) => !(go && searches === 2)')
    await page.setChecked('#book', false)
    await page.selectOption('#time-control', '1+0')
    await clickConfirm(page, '#new-game')
    await engineReady(page)
    await clickMove(page, 'e2', 'e4')
    await waitHumanTurn(page, 2)
    const start = Date.now()
    await clickMove(page, 'd2', 'd3')
    await waitHumanTurn(page, 4, 20000)
    const waited = Date.now() - start
    const notes = await page.$$eval('#engine-log .note', (lines) => lines.map((l) => l.textContent))
    assert.ok(notes.some((n) => /engine stopped \(no answer within 8 s\); starting a new one/.test(n)), notes.join('\n'))
    const engine = await ms(page, 'top')
    console.log(`a dead engine on a 1 minute clock replaced, and its move made, after ${waited} ms; its clock: ${engine} ms`)
    assert.ok(waited < 12000, `replaced after a tenth of its time and the margin: ${waited} ms`)
    assert.ok(engine > 45000, `the engine did not lose its time: ${engine} ms left`)
    assert.equal(await page.isHidden('#banner'), true, 'the game goes on')
  })
})

test('a flag against a lone bishop with pawns on the board loses; against a bare king it draws', {timeout: 60000}, async () => {
  await withPage(browser, async (page) => {
    await page.setChecked('#book', false)
    await page.selectOption('#time-control', 'custom')
    await page.fill('#custom-tc', '0.05+0')
    for (const [fen, from, to, result] of [
      // White's king and pawn against a king and bishop: the bishop can still mate.
      ['4k3/8/b7/8/8/8/4P3/4K3 w - - 0 1', 'e2', 'e3', /^White lost on time: Black wins \(0-1\)$/],
      // White's king and pawn against a bare king: the bare king cannot.
      ['4k3/8/8/8/8/8/4P3/4K3 w - - 0 1', 'e2', 'e3', /^White ran out of time, but Black cannot mate: draw \(1\/2-1\/2\)$/],
    ]) {
      await page.fill('#fen-input', fen)
      await clickConfirm(page, '#set-fen')
      await engineReady(page)
      await clickMove(page, from, to)
      await waitHumanTurn(page, 2)
      await page.waitForSelector('#banner:not([hidden])', {timeout: 10000})
      assert.match(await page.textContent('#banner'), result, fen)
      assert.ok(await page.isDisabled('#take-back'))
    }
  })
})

test('Resign asks first, and a take-back does not undo a resignation', {timeout: 60000}, async () => {
  await withPage(browser, async (page) => {
    await newGame(page, {side: 'w', movetime: 0.1, book: false})
    await clickMove(page, 'e2', 'e4')
    await waitHumanTurn(page, 2)
    await page.click('#resign')
    await page.waitForSelector('#confirm[open]')
    assert.match(await page.textContent('#confirm-text'), /^Resign this game\?$/)
    await page.click('#confirm-no')
    assert.ok(await page.isHidden('#banner'), 'not resigned')
    await page.click('#resign')
    await page.click('#confirm-yes')
    assert.match(await page.textContent('#banner'), /You resigned/)
    assert.ok(await page.isDisabled('#take-back'), 'no take-back after resigning')
  })
})
