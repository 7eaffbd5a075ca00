// The board and its input in headless Chromium with the real engine: premoves by click and by
// drag (played, dropped when not legal, cancelled by a right click or Escape), arrows and circles
// drawn with the right button, castling by putting the king on its rook, F to turn the board, the
// promotion dialog opened by mouse.
import {test} from 'node:test'
import assert from 'node:assert/strict'
import {Chess} from 'chess.js'
import {
  boardPieces, boardTurned, browser, clickConfirm, clickMove, clickSquare, dragMove, expectBoard,
  expectNoViolation, gamePieces, listedMoves, newGame, shareBrowser, waitHumanTurn, withPage,
} from './browser.mjs'

shareBrowser()

function replay(listed, fen) {
  const game = new Chess(fen)
  for (const {san} of listed) game.move(san)
  return game
}

async function squareCentre(page, square) {
  const box = await page.locator(`#board rect[data-square="${square}"]`).boundingBox()
  return {x: box.x + box.width / 2, y: box.y + box.height / 2}
}

async function rightDrag(page, from, to) {
  const a = await squareCentre(page, from)
  const b = await squareCentre(page, to)
  await page.mouse.move(a.x, a.y)
  await page.mouse.down({button: 'right'})
  await page.mouse.move(b.x, b.y, {steps: 4})
  await page.mouse.up({button: 'right'})
}

const searching = (page) => page.waitForFunction(() => document.body.dataset.state === 'engine')

test('premoves: one by click or drag while the engine thinks, played after its move', {timeout: 90000}, async () => {
  await withPage(browser, async (page) => {
    // A search of 8 s goes on for at least a second (an eighth of its time).
    await newGame(page, {side: 'w', movetime: 8, book: false})
    await clickMove(page, 'e2', 'e4')
    await searching(page)
    // By click: the targets are marked, the premove shown on its two squares.
    await clickSquare(page, 'd2')
    assert.ok(await page.$$eval('#board .markers .marker-premove-target', (m) => m.length) >= 2, 'the premove targets marked')
    await clickSquare(page, 'd4')
    assert.equal(await page.getAttribute('body', 'data-premove'), 'd2d4')
    assert.equal(await page.$$eval('#board .markers .marker-premove', (m) => m.length), 2)
    await expectNoViolation(page, 'a premove set')
    await waitHumanTurn(page, 4, 30000)
    const listed = await listedMoves(page)
    assert.equal(listed[2].move, 'd2d4', 'the premove was played after the engine\'s move')
    assert.equal(await page.getAttribute('body', 'data-premove'), '')

    // By drag, then dropped by a right click; then one that is not legal once the engine has moved.
    await page.fill('#movetime', '8')
    const game = replay(listed)
    const knight = game.moves({verbose: true}).find((m) => m.from === 'g1' && m.to === 'f3') ? 'g1' : 'b1'
    const mine = game.moves({verbose: true}).find((m) => m.from === knight)
    await clickMove(page, mine.from, mine.to)
    await searching(page)
    await dragMove(page, 'a2', 'a3')
    assert.equal(await page.getAttribute('body', 'data-premove'), 'a2a3')
    await page.mouse.click((await squareCentre(page, 'h5')).x, (await squareCentre(page, 'h5')).y, {button: 'right'})
    assert.equal(await page.getAttribute('body', 'data-premove'), '', 'a right click drops the premove')
    // A pawn's capture onto an empty square can be premoved (the engine might put a piece there).
    await clickMove(page, 'a2', 'b3')
    assert.equal(await page.getAttribute('body', 'data-premove'), 'a2b3')
    await waitHumanTurn(page, 6, 30000)
    await page.waitForTimeout(300)
    const after = await listedMoves(page)
    assert.equal(after.length, 6, 'the premove a2-b3 captured nothing: not played')
    assert.match(await page.textContent('#announce'), /Premove a2 to b3 dropped: it is not legal now/)
    await expectBoard(page, gamePieces(replay(after)), 'the board after the dropped premove')
  })
})

test('arrows and circles drawn with the right button, toggled, cleared by a left click', {timeout: 60000}, async () => {
  await withPage(browser, async (page) => {
    const drawn = () => page.evaluate(() => ({
      arrows: [...document.querySelectorAll('#arrows .arrow-user')].map((g) => g.dataset.from + g.dataset.to),
      circles: [...document.querySelectorAll('#arrows .circle-user')].map((c) => c.dataset.square),
    }))
    await rightDrag(page, 'e2', 'e4')
    await rightDrag(page, 'g1', 'f3')
    await page.mouse.click((await squareCentre(page, 'd5')).x, (await squareCentre(page, 'd5')).y, {button: 'right'})
    assert.deepEqual(await drawn(), {arrows: ['e2e4', 'g1f3'], circles: ['d5']})
    await expectNoViolation(page, 'arrows drawn')
    await rightDrag(page, 'g1', 'f3')
    assert.deepEqual(await drawn(), {arrows: ['e2e4'], circles: ['d5']}, 'the same arrow again takes it away')
    assert.deepEqual(await boardPieces(page), gamePieces(new Chess()), 'no piece moved by the right button')
    await clickSquare(page, 'd5')
    assert.deepEqual(await drawn(), {arrows: [], circles: []}, 'a left click clears them')
  })
})

test('castling by putting the king on its rook, by drag and by clicks; F turns the board', {timeout: 60000}, async () => {
  await withPage(browser, async (page) => {
    await page.fill('#movetime', '0.1')
    await page.setChecked('#book', false)
    const fen = 'r3k2r/pppq1ppp/2n2n2/4p3/4P3/2N2N2/PPPQ1PPP/R3K2R w KQkq - 0 1'
    for (const [how, rook, san] of [[dragMove, 'h1', 'O-O'], [clickMove, 'a1', 'O-O-O']]) {
      await page.fill('#fen-input', fen)
      await clickConfirm(page, '#set-fen')
      await expectBoard(page, gamePieces(new Chess(fen)), fen)
      await how(page, 'e1', rook)
      await waitHumanTurn(page, 2)
      assert.equal((await listedMoves(page))[0].san, san, `the king put on ${rook}`)
    }
    // F turns the board, but not while a field takes text.
    await page.click('#status')
    await page.keyboard.press('f')
    await boardTurned(page, 'b')
    await page.keyboard.press('F')
    await boardTurned(page, 'w')
    await page.fill('#fen-input', '')
    await page.focus('#fen-input')
    await page.keyboard.press('f')
    await page.waitForTimeout(400)
    assert.equal(await page.getAttribute('#board', 'data-orientation'), 'w')
    assert.equal(await page.inputValue('#fen-input'), 'f', 'the f went into the field')
  })
})

test('the promotion dialog opened by mouse takes the focus; Escape closes it', {timeout: 60000}, async () => {
  await withPage(browser, async (page) => {
    await page.fill('#movetime', '0.1')
    await page.fill('#fen-input', '7k/P7/8/8/8/8/8/K7 w - - 0 1')
    await clickConfirm(page, '#set-fen')
    for (const how of [clickMove, dragMove]) {
      await how(page, 'a7', 'a8')
      await page.waitForSelector('#promotion:not([hidden])')
      await page.waitForTimeout(100)
      assert.equal(await page.evaluate(() => document.activeElement.closest('#promotion') !== null), true,
        `the dialog has the focus after a ${how === clickMove ? 'click' : 'drag'}`)
      await page.keyboard.press('Escape')
      assert.ok(await page.isHidden('#promotion'), 'Escape closes it')
      assert.equal(await page.getAttribute('body', 'data-plies'), '0')
    }
  })
})
