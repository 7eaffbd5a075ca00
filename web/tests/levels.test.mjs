// The engine's levels on the page, in headless Chromium with the real engine: the control with
// names and Elo, the engine started at the level chosen and replying at once at a low one, a
// colour drawn at random, the level in the PGN's tags, a hint at full strength whatever the
// level, and a level chosen during a game kept for the next one.
import {test} from 'node:test'
import assert from 'node:assert/strict'
import {Chess} from 'chess.js'
import {
  browser, clickConfirm, clickMove, engineReady, expectNoViolation, listedMoves, shareBrowser, waitHumanTurn,
  withPage,
} from './browser.mjs'

shareBrowser()

const notes = (page) => page.$$eval('#engine-log .note', (lines) => lines.map((l) => l.textContent))

test('levels: named with their Elo; a low level starts the engine with -level and replies at once', {timeout: 90000}, async () => {
  await withPage(browser, async (page) => {
    const options = await page.$$eval('#level option', (list) => list.map((o) => ({value: o.value, text: o.textContent})))
    assert.equal(options.length, 8)
    assert.equal(options[0].text, '1 · Beginner')
    assert.equal(options[2].text, '3 · Casual, about 400 Elo')
    assert.equal(options[7].text, '8 · Full strength, about 1700 Elo')
    assert.equal(await page.inputValue('#level'), '8', 'full strength until the user chooses')
    await expectNoViolation(page, 'the level control')

    await page.setChecked('#book', false)
    await page.fill('#movetime', '5')
    for (const [level, skill] of [['1', '0'], ['4', '9']]) {
      await page.selectOption('#level', level)
      await clickConfirm(page, '#new-game')
      await engineReady(page)
      await page.waitForFunction(() => document.body.dataset.engine === 'ready')
      const started = (await notes(page)).filter((n) => n.startsWith('engine starting')).pop()
      assert.match(started, new RegExp(`, level ${level} \\(-level ${skill}\\)$`))
      const start = Date.now()
      await clickMove(page, 'e2', 'e4')
      await waitHumanTurn(page, 2)
      const took = Date.now() - start
      console.log(`level ${level}: the engine answered e4 after ${took} ms (with 5 s a move)`)
      assert.ok(took < 1500, `at level ${level} the reply comes at once: ${took} ms`)
      const game = new Chess()
      for (const {san} of await listedMoves(page)) game.move(san)
      assert.equal(game.history().length, 2)
    }
    // The PGN names the level, and the engine's Elo where it has one.
    await page.click('#copy-pgn')
    const pgn = await page.inputValue('#export-text')
    assert.match(pgn, /\[Black "Pellandor \(level 4, Club\)"\]/)
    assert.match(pgn, /\[BlackElo "632"\]/)
    // At full strength the engine starts as it always did.
    await page.selectOption('#level', '8')
    await clickConfirm(page, '#new-game')
    assert.match((await notes(page)).filter((n) => n.startsWith('engine starting')).pop(), /^engine starting, book seed \d+$/)
  })
})

test('a colour at random; a level chosen during a game is for the next one; hints at full strength', {timeout: 90000}, async () => {
  await withPage(browser, async (page) => {
    await page.setChecked('#book', false)
    await page.fill('#movetime', '0.2')
    await page.selectOption('#side', 'r')
    const sides = new Set()
    for (let i = 0; i < 12 && sides.size < 2; i++) {
      await clickConfirm(page, '#new-game')
      await page.waitForFunction(() => ['human', 'engine', 'waiting'].includes(document.body.dataset.state))
      sides.add(await page.getAttribute('#board', 'data-orientation'))
      await page.waitForFunction(() => document.body.dataset.state === 'human')
    }
    assert.deepEqual([...sides].sort(), ['b', 'w'], 'both colours came')
    assert.equal(await page.inputValue('#side'), 'r', 'the choice stays "at random"')

    await page.selectOption('#side', 'w')
    await page.selectOption('#level', '1')
    await clickConfirm(page, '#new-game')
    await clickMove(page, 'e2', 'e4')
    await waitHumanTurn(page, 2)
    await page.selectOption('#level', '6')
    assert.match(await page.textContent('#next-game-note'), /level 6 · Advanced, about 1190 Elo/)
    assert.match((await notes(page)).filter((n) => n.startsWith('engine starting')).pop(), /level 1 \(-level 0\)$/)

    // Level 1 plays weakly, but its hint is the engine's best: the mate in one.
    await page.selectOption('#level', '1')
    await page.fill('#movetime', '1')
    await page.fill('#fen-input', '6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1')
    await clickConfirm(page, '#set-fen')
    await page.waitForFunction(() => document.body.dataset.engine === 'ready')
    await page.click('#hint')
    await page.waitForSelector('#arrows .arrow-hint')
    assert.match(await page.textContent('#status'), /^Hint: Ra8#\.$/)
  })
})
