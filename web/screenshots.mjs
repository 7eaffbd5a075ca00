// Takes the README's pictures of the page (doc/web-*.png) from the site served at $PELLANDOR_URL:
// node screenshots.mjs   (after web/build.sh, with the site served, as tests/suites/71 does)
import path from 'node:path'
import {clickConfirm, clickMove, importPgn, launch, listedMoves, newGame, waitHumanTurn, withPage} from './tests/browser.mjs'
import {Chess} from 'chess.js'

const DOC = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..', 'doc')
const browser = await launch()

// The human's moves of a short game, each answered by the engine (a move made illegal by the
// engine's answers is replaced by the first legal one).
async function play(page, sans) {
  for (const san of sans) {
    const game = new Chess()
    for (const {san: played} of await listedMoves(page)) game.move(played)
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

try {
  await withPage(browser, async (page) => {
    await newGame(page, {side: 'w', movetime: 0.3, book: false})
    await play(page, ['e4', 'Nf3', 'Bc4'])
    await page.fill('#movetime', '6')
    const game = new Chess()
    for (const {san} of await listedMoves(page)) game.move(san)
    const move = game.moves({verbose: true}).find((m) => m.san === 'd3') || game.moves({verbose: true})[0]
    await clickMove(page, move.from, move.to)
    await page.waitForSelector('#arrows .arrow-pv', {timeout: 10000})
    await page.waitForTimeout(300)
    await page.evaluate(() => window.scrollTo(0, 0))
    await page.screenshot({path: path.join(DOC, 'web-desktop.png')})
  }, {viewport: {width: 1280, height: 800}})

  await withPage(browser, async (page) => {
    await newGame(page, {side: 'w', movetime: 0.2, book: true})
    await play(page, ['d4', 'c4', 'Nc3'])
    await page.evaluate(() => window.scrollTo(0, 0))
    await page.screenshot({path: path.join(DOC, 'web-phone.png')})
  }, {viewport: {width: 375, height: 667}})

  await withPage(browser, async (page) => {
    await page.setChecked('#book', true)
    await page.selectOption('#time-control', '3+2')
    await clickConfirm(page, '#new-game')
    await play(page, ['e4', 'd4', 'Nc3'])
    await page.waitForTimeout(1200)
    await page.evaluate(() => window.scrollTo(0, 0))
    await page.screenshot({path: path.join(DOC, 'web-clocks.png')})
  }, {viewport: {width: 1100, height: 760}})

  await withPage(browser, async (page) => {
    await importPgn(page, '[White "Anna"]\n[Black "Ben"]\n[Result "1-0"]\n\n' +
      '1. e4 e5 2. Nf3 Nc6 3. Bc4 Nd4 4. Nxe5 Qg5 5. Nxf7 Qxg2 6. Rf1 Qxe4+ 7. Be2 Nf3# 0-1')
    await page.click('#analyse')
    await page.waitForSelector('#analysis:not([hidden])', {timeout: 60000})
    await page.click('#moves button[data-ply="9"]')
    await page.waitForTimeout(500)
    await page.evaluate(() => document.getElementById('analysis-note').scrollIntoView({block: 'end'}))
    await page.waitForTimeout(200)
    await page.screenshot({path: path.join(DOC, 'web-analysis.png')})
  }, {viewport: {width: 1280, height: 800}})
} finally {
  await browser.close()
}
console.log(`pictures written in ${DOC}`)
