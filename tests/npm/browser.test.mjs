// The npm package in Chromium: its Engine API drives the WebAssembly engine in a Web Worker.
// The package is installed in an empty project served over HTTP (PROJECT_URL), whose index.html
// is page.html; Chromium from CHROMIUM. Moves are judged with chess.js.
import assert from 'node:assert/strict'
import {after, before, test} from 'node:test'
import {Chess} from 'chess.js'
import {chromium} from 'playwright-core'

const URL_ = process.env.PROJECT_URL
let browser, page
const errors = []

before(async () => {
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking']
  if (process.getuid?.() === 0) args.push('--no-sandbox')
  browser = await chromium.launch({executablePath: process.env.CHROMIUM, headless: true, args})
  page = await browser.newPage()
  page.on('console', (m) => m.type() === 'error' && errors.push(`console: ${m.text()}`))
  page.on('pageerror', (e) => errors.push(`page error: ${e.message}`))
  await page.goto(URL_)
  await page.waitForFunction(() => document.title === 'loaded', null, {timeout: 10000})
})
after(async () => {
  await browser?.close()
})

// legal(fen, moves) : the legal moves after `moves`, in the form of -stdmoves.
function legal(moves, fen) {
  const chess = fen ? new Chess(fen) : new Chess()
  for (const m of moves) chess.move({from: m.slice(0, 2), to: m.slice(2, 4), promotion: m[4]})
  return chess.moves({verbose: true}).map((m) => m.from + m.to + (m.promotion || ''))
}

test('start-up: ready, the banner through onLine, then UCI through send and waitFor', async () => {
  const r = await page.evaluate(async () => {
    const lines = []
    const engine = new Engine()
    engine.onLine((l) => lines.push(l))
    await engine.ready
    const banner = lines.slice()
    engine.send('uci')
    const ok = await engine.waitFor('uciok')
    const ready = engine.waitFor(/^ready/)
    engine.send('isready')
    await ready
    await engine.quit()
    return {banner, lines, ok, closed: engine.closed, args: [...DEFAULT_ARGS]}
  })
  assert.equal(r.banner[0], 'feature done=0')
  assert.match(r.banner[1], /^Pellandor Chess Engine, V\d+\.\d+ QZ$/)
  assert.equal(r.ok, 'uciok')
  for (const l of ['id name Pellandor', 'uciok', 'readyok']) assert.ok(r.lines.includes(l), l)
  assert.ok(r.lines.indexOf('uciok') < r.lines.indexOf('readyok'))
  assert.equal(r.closed, true)
  assert.deepEqual(r.args, ['-gui'])
})

test('go resolves with the bestmove, after the thinking lines; queued searches resolve in order', async () => {
  const r = await page.evaluate(async () => {
    const lines = []
    const engine = new Engine()
    engine.onLine((l) => lines.push(l))
    engine.send('uci')
    engine.send('position startpos moves e2e4')
    const first = engine.go('movetime 300')
    engine.send('position startpos moves d2d4 d7d5')
    const second = engine.go('depth 3')
    const moves = [await first, await second]
    await engine.quit()
    return {moves, lines}
  })
  assert.ok(legal(['e2e4']).includes(r.moves[0]), `first: ${r.moves[0]}`)
  assert.ok(legal(['d2d4', 'd7d5']).includes(r.moves[1]), `second: ${r.moves[1]}`)
  const best = r.lines.findIndex((l) => l.startsWith('bestmove '))
  assert.equal(/^bestmove (\S+)(?: ponder \S+)?$/.exec(r.lines[best])?.[1], r.moves[0], r.lines[best])
  assert.ok(r.lines.slice(0, best).some((l) => /^info depth \d+ (?:seldepth \d+ )?score (?:cp|mate) -?\d+ .*\bpv [a-h]/.test(l)),
    'thinking lines before the bestmove')
})

test('edge cases: a mated side, switches passed to the engine, quit and terminate', async () => {
  const r = await page.evaluate(async () => {
    const out = {}
    // White is mated (fool's mate): "bestmove 0000".
    const mated = new Engine()
    mated.send('uci')
    mated.send('position fen rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3')
    out.mated = await mated.go('depth 2')
    await mated.quit()
    out.sendAfterQuit = (() => { try { mated.send('uci'); return 'sent' } catch (e) { return e.message } })()
    out.goAfterQuit = await mated.go('depth 1').then(() => 'resolved', (e) => e.message)
    // Without -stdmoves the engine writes moves with a separator.
    const plain = new Engine({args: []})
    plain.send('uci')
    plain.send('position startpos')
    out.plain = await plain.go('depth 2')
    plain.terminate()
    // terminate() during a long search rejects its go at once.
    const busy = new Engine()
    busy.send('uci')
    busy.send('position startpos')
    const start = performance.now()
    const search = busy.go('movetime 20000').then(() => 'resolved', (e) => e.message)
    await new Promise((resolve) => setTimeout(resolve, 300))
    busy.terminate()
    out.terminated = await search
    out.terminatedAfter = performance.now() - start
    out.closed = busy.closed
    return out
  })
  assert.equal(r.mated, '0000')
  assert.match(r.sendAfterQuit, /exited/)
  assert.match(r.goAfterQuit, /exited/)
  assert.match(r.plain, /^[a-h][1-8]-[a-h][1-8]$/)
  assert.match(r.terminated, /terminated/)
  assert.ok(r.terminatedAfter < 5000, `terminate took ${r.terminatedAfter} ms`)
  assert.equal(r.closed, true)
})

test('no console or page errors', () => {
  assert.deepEqual(errors, [])
})
