// The game kept in the browser when it is open in two tabs, in headless Chromium with the real
// engine: the newer tab plays it, the older one stops, says so and keeps nothing, and can take
// the game back.
import {test} from 'node:test'
import assert from 'node:assert/strict'
import {Chess} from 'chess.js'
import {
  SITE_URL, browser, clickMove, engineReady, expectBoard, expectNoViolation, gamePieces, listedMoves, newGame,
  shareBrowser, waitHumanTurn, withPage,
} from './browser.mjs'

shareBrowser()

const kept = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('pellandor-game')).moves)

function replay(listed) {
  const game = new Chess()
  for (const {san} of listed) game.move(san)
  return game
}

test('two tabs: the older one stops playing and keeping, says so, and can take the game back', {timeout: 60000}, async () => {
  await withPage(browser, async (first, context) => {
    await newGame(first, {side: 'w', movetime: 0.1, book: false})
    await clickMove(first, 'e2', 'e4')
    await waitHumanTurn(first, 2)
    assert.ok(await first.isHidden('#other-tab'))

    const second = await context.newPage()
    await second.goto(SITE_URL)
    await engineReady(second)
    await second.waitForFunction(() => document.body.dataset.plies === '2')
    await first.waitForSelector('#other-tab:not([hidden])')
    assert.match(await first.textContent('#other-tab'), /open in another tab, and what you do here is not kept/)
    await expectNoViolation(first, 'the tab that another one took over')
    // The first tab takes no move; the second plays on, and its game is the one kept.
    const before = await listedMoves(first)
    await clickMove(first, 'd2', 'd4')
    await first.waitForTimeout(300)
    assert.deepEqual(await listedMoves(first), before, 'no move in the tab that stopped')
    const next = replay(await listedMoves(second)).moves({verbose: true}).find((m) => m.from === 'g1')
    await clickMove(second, next.from, next.to)
    await waitHumanTurn(second, 4)
    const moves = await kept(second)
    assert.equal(moves.length, 4)
    await first.evaluate(() => document.dispatchEvent(new Event('visibilitychange')))
    assert.deepEqual(await kept(first), moves, 'the stopped tab wrote nothing over it')

    // "Play here": the first tab goes on with the second tab's game, and the second one stops.
    await first.click('#take-over')
    await first.waitForFunction(() => document.body.dataset.plies === '4')
    assert.ok(await first.isHidden('#other-tab'))
    await expectBoard(first, gamePieces(replay(await listedMoves(second))), 'the game taken over')
    await second.waitForSelector('#other-tab:not([hidden])')
    const last = replay(await listedMoves(first)).moves({verbose: true})[0]
    await clickMove(first, last.from, last.to)
    await waitHumanTurn(first, 6)
    assert.equal((await kept(first)).length, 6)
  })
})
