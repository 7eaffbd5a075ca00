// Helpers for driving the served page in headless Chromium: the browser, the board's squares
// and pieces as the page draws them, moves by click and by drag.
import fs from 'node:fs'
import path from 'node:path'
import {after, before} from 'node:test'
import zlib from 'node:zlib'
import {chromium} from 'playwright-core'

export const SITE_URL = process.env.PELLANDOR_URL || 'http://127.0.0.1:8000/'
export const OUT_DIR = process.env.PELLANDOR_OUT || path.resolve('out')

// Chromium from $CHROMIUM or the PATH.
export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name)
      try {
        fs.accessSync(file, fs.constants.X_OK)
        return file
      } catch {
        // not here
      }
    }
  }
  throw new Error('no chromium on the PATH; set CHROMIUM')
}

function launchArgs() {
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync']
  if (process.getuid?.() === 0) args.push('--no-sandbox')
  return args
}

export function launch() {
  return chromium.launch({executablePath: chromiumPath(), headless: true, args: launchArgs()})
}

// The browser a test file shares: launched before its first test, closed after its last.
// `browser` is a live binding: the files that import it see it once it is launched.
export let browser
export function shareBrowser() {
  before(async () => {
    browser = await launch()
  })
  after(async () => {
    await browser?.close()
  })
}

// Routes the engine's worker script so that the first engine the page starts hands on only the
// messages `keeps` lets through: the JavaScript source of a function of (go, searches), run in
// the worker, where go tells a "go" line and searches counts them. Later engines are the real one.
export async function patchFirstEngine(context, keeps) {
  let served = 0
  await context.route('**/engine/pellandor-worker.js', async (route) => {
    const script = await (await route.fetch()).text()
    if (served++ > 0) return route.fulfill({contentType: 'text/javascript', body: script})
    return route.fulfill({contentType: 'text/javascript', body: script + `
;(function () {
  const handle = self.onmessage
  const keeps = ${keeps}
  let searches = 0
  self.onmessage = function (event) {
    const message = event.data || {}
    const go = message.type === 'line' && /^go /.test(message.text)
    if (go) ++searches
    if (keeps(go, searches)) handle(event)
  }
})()`})
  })
}

// A browser with a profile of its own in `dir` (not incognito: what can be installed needs one).
export function launchProfile(dir, options = {}) {
  return chromium.launchPersistentContext(dir, {executablePath: chromiumPath(), headless: true, args: launchArgs(), ...options})
}

// A page of its own context, collecting every console error and page error in `errors`.
// `init` runs in the page before its own scripts. The service worker is blocked unless asked
// for: its own downloads would mix with what a test routes or counts.
export async function openPage(browser, {viewport = {width: 1100, height: 760}, init = null, permissions = [],
  serviceWorkers = 'block'} = {}) {
  const context = await browser.newContext({viewport, serviceWorkers})
  if (permissions.length) await context.grantPermissions(permissions, {origin: new URL(SITE_URL).origin})
  const page = await context.newPage()
  if (init) await page.addInitScript(init)
  const errors = []
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(`console: ${message.text()}`)
  })
  page.on('pageerror', (error) => errors.push(`page error: ${error.message}`))
  await page.goto(SITE_URL)
  await engineReady(page)
  return {context, page, errors}
}

export function engineReady(page) {
  return page.waitForFunction(() => document.body.dataset.firstReplyMs !== undefined, null, {timeout: 20000})
}

// The generator of the human's choices: the same seed, the same games.
export function seededRandom(seed) {
  let a = seed >>> 0
  return () => {
    a = (a + 0x6d2b79f5) >>> 0
    let t = a
    t = Math.imul(t ^ (t >>> 15), t | 1)
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61)
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296
  }
}

// {square: 'wp', ...} as the board shows it.
export function boardPieces(page) {
  return page.evaluate(() => {
    const pieces = {}
    for (const g of document.querySelectorAll('#board .pieces g[data-piece][data-square]')) {
      pieces[g.dataset.square] = g.dataset.piece
    }
    return pieces
  })
}

// {square: 'wp', ...} of a chess.js game.
export function gamePieces(game) {
  const pieces = {}
  for (const row of game.board()) {
    for (const piece of row) if (piece) pieces[piece.square] = piece.color + piece.type
  }
  return pieces
}

// Waits until the board shows `expected` ({square: piece}); fails with both when it does not.
export async function expectBoard(page, expected, what = 'board') {
  try {
    await page.waitForFunction((want) => {
      const have = {}
      for (const g of document.querySelectorAll('#board .pieces g[data-piece][data-square]')) {
        have[g.dataset.square] = g.dataset.piece
      }
      const keys = Object.keys(want)
      return Object.keys(have).length === keys.length && keys.every((k) => have[k] === want[k])
    }, expected, {timeout: 5000})
  } catch {
    const have = await boardPieces(page)
    throw new Error(`${what}: the board shows ${JSON.stringify(have)}, expected ${JSON.stringify(expected)}`)
  }
}

async function squareCentre(page, square) {
  const rect = page.locator(`#board rect[data-square="${square}"]`)
  // The board redraws its squares when it turns: a square found may be gone a moment later.
  for (let attempt = 0; ; attempt++) {
    try {
      await rect.scrollIntoViewIfNeeded({timeout: 2000})
      break
    } catch (error) {
      if (attempt >= 3) throw error
    }
  }
  const box = await rect.boundingBox()
  if (!box) throw new Error(`square ${square} not on the page`)
  return {x: box.x + box.width / 2, y: box.y + box.height / 2}
}

export async function clickSquare(page, square) {
  const {x, y} = await squareCentre(page, square)
  await page.mouse.click(x, y)
}

// Clicks `selector`; the question the page asks before it drops a game in progress, if it asks,
// is answered yes.
export async function clickConfirm(page, selector) {
  await page.click(selector)
  if (await page.isVisible('#confirm')) await page.click('#confirm-yes')
}

export async function clickMove(page, from, to) {
  await clickSquare(page, from)
  await clickSquare(page, to)
}

export async function dragMove(page, from, to) {
  const a = await squareCentre(page, from)
  const b = await squareCentre(page, to)
  await page.mouse.move(a.x, a.y)
  await page.mouse.down()
  await page.mouse.move((a.x + b.x) / 2, (a.y + b.y) / 2, {steps: 4})
  await page.mouse.move(b.x, b.y, {steps: 4})
  await page.mouse.up()
}

export function bodyState(page) {
  return page.evaluate(() => ({state: document.body.dataset.state, plies: Number(document.body.dataset.plies)}))
}

// Waits until the human is to move with at least `plies` moves played, or the game is over.
export function waitHumanTurn(page, plies, timeout = 30000) {
  return page.waitForFunction((n) => {
    const {state, plies: have} = document.body.dataset
    return state === 'over' || (state === 'human' && Number(have) >= n)
  }, plies, {timeout})
}

// The moves of the page's move list, in coordinate form.
export function listedMoves(page) {
  return page.$$eval('#moves .move[data-move]', (spans) => spans.map((s) => ({move: s.dataset.move, san: s.dataset.san ?? s.textContent})))
}

// Lines the page has sent to the engine, from its engine log.
export function sentLines(page) {
  return page.$$eval('#engine-log .sent', (lines) => lines.map((l) => l.textContent.slice(2)))
}

// Waits until the board has `color` ('w' or 'b') at the bottom.
export function boardTurned(page, color) {
  return page.waitForFunction((bottom) => {
    const a1 = document.querySelector('#board rect[data-square="a1"]')
    const a8 = document.querySelector('#board rect[data-square="a8"]')
    if (!a1 || !a8) return false
    const below = a1.getBoundingClientRect().top > a8.getBoundingClientRect().top
    return below === (bottom === 'w')
  }, color)
}

export async function newGame(page, {side, movetime, book}) {
  await page.selectOption('#side', side)
  await page.fill('#movetime', String(movetime))
  await page.setChecked('#book', book)
  await clickConfirm(page, '#new-game')
  await page.waitForFunction(() => document.body.dataset.plies === '0' || document.body.dataset.state === 'engine')
  await boardTurned(page, side)
}

// The pixels of a PNG that Chromium wrote (8 bits a channel, RGB or RGBA, not interlaced):
// {width, height, at(x, y) -> [r, g, b]}.
export function decodePng(buffer) {
  let offset = 8
  let width = 0
  let height = 0
  let channels = 0
  const data = []
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset)
    const type = buffer.toString('latin1', offset + 4, offset + 8)
    const body = buffer.subarray(offset + 8, offset + 8 + length)
    if (type === 'IHDR') {
      width = body.readUInt32BE(0)
      height = body.readUInt32BE(4)
      if (body[8] !== 8 || body[12] !== 0) throw new Error('unsupported PNG')
      channels = {2: 3, 6: 4}[body[9]]
      if (!channels) throw new Error('unsupported PNG colour type')
    } else if (type === 'IDAT') {
      data.push(body)
    }
    offset += 12 + length
  }
  const raw = zlib.inflateSync(Buffer.concat(data))
  const stride = width * channels
  const pixels = Buffer.alloc(height * stride)
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)]
    for (let i = 0; i < stride; i++) {
      const x = raw[y * (stride + 1) + 1 + i]
      const a = i >= channels ? pixels[y * stride + i - channels] : 0
      const b = y > 0 ? pixels[(y - 1) * stride + i] : 0
      const c = i >= channels && y > 0 ? pixels[(y - 1) * stride + i - channels] : 0
      let value = x
      if (filter === 1) value = x + a
      else if (filter === 2) value = x + b
      else if (filter === 3) value = x + ((a + b) >> 1)
      else if (filter === 4) {
        const p = a + b - c
        const pa = Math.abs(p - a)
        const pb = Math.abs(p - b)
        const pc = Math.abs(p - c)
        value = x + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c)
      }
      pixels[y * stride + i] = value & 0xff
    }
  }
  return {width, height, at: (x, y) => [...pixels.subarray(y * stride + x * channels, y * stride + x * channels + 3)]}
}

// The mean colour [r, g, b] of the ring of a square between a quarter and a half of its size
// from its centre, where a marker shows and a piece mostly does not.
export async function squareColour(page, square) {
  const box = await page.locator(`#board rect[data-square="${square}"]`).boundingBox()
  const image = decodePng(await page.screenshot({clip: box}))
  const sum = [0, 0, 0]
  let n = 0
  for (let y = 0; y < image.height; y++) {
    for (let x = 0; x < image.width; x++) {
      const dx = Math.abs(x - image.width / 2) / image.width
      const dy = Math.abs(y - image.height / 2) / image.height
      if (Math.max(dx, dy) < 0.3) continue
      const p = image.at(x, y)
      for (let i = 0; i < 3; i++) sum[i] += p[i]
      n++
    }
  }
  return sum.map((v) => v / n)
}

// axe-core's violations on the page as it stands: [{id, nodes: [html...]}].
export async function axeViolations(page) {
  if (!(await page.evaluate(() => typeof globalThis.axe !== 'undefined'))) {
    await page.addScriptTag({path: path.resolve(path.dirname(new URL(import.meta.url).pathname), '../node_modules/axe-core/axe.min.js')})
  }
  return page.evaluate(async () => {
    const result = await globalThis.axe.run(document)
    return result.violations.map((v) => ({id: v.id, impact: v.impact, nodes: v.nodes.map((n) => n.html.slice(0, 160))}))
  })
}

// Runs `body(page, context)` on a fresh page of its own context and fails on any console or page
// error it caused.
export async function withPage(browser, body, options) {
  const {context, page, errors} = await openPage(browser, options)
  try {
    await body(page, context)
  } finally {
    await context.close()
  }
  if (errors.length) throw new Error(`errors in the browser console:\n${errors.join('\n')}`)
}

// Imports a game in PGN from the import box (the question before a game is dropped answered yes).
export async function importPgn(page, text) {
  if (!(await page.evaluate(() => document.getElementById('import-panel').open))) await page.click('#import-panel summary')
  await page.fill('#pgn-input', text)
  await clickConfirm(page, '#import-pgn')
}

// Fails with the violations if axe-core finds any on the page as it stands.
export async function expectNoViolation(page, what) {
  const violations = await axeViolations(page)
  if (violations.length) throw new Error(`${what}: ${JSON.stringify(violations, null, 1)}`)
}
