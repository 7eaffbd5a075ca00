// The Worker's messages, with pellandor-worker.js and the wasm module run in a Node worker
// thread (worker-stdio.cjs): start-up and switches, order, the command buffer's limit, quit,
// and thinking lines that arrive while the search still runs.
// Run: node --test web/engine/  (PELLANDOR_WASM_DIR: the wasm build folder, build-wasm/)
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const path = require('path');
const { startWorker } = require('./worker-stdio.cjs');

const dir = process.env.PELLANDOR_WASM_DIR || path.join(__dirname, '..', '..', 'build-wasm');
const BANNER = 7;  // "feature done=0" and the six banner lines

// Starts an engine with `args`, sends `lines` (right after the start message when `early`,
// else once it is ready) and collects its messages with their arrival times until the engine
// has exited and every line message has been handled.
function talk(args, lines, { early = false } = {}) {
  return new Promise((resolve, reject) => {
    const worker = startWorker(dir);
    const messages = [];
    const t0 = Date.now();
    let handled = 0;
    let exited = false;
    const timer = setTimeout(() => {
      worker.terminate();
      reject(new Error('no exit in time; got ' + JSON.stringify(messages.slice(-5))));
    }, 60000);
    const send = () => { for (const text of lines) worker.postMessage({ type: 'line', text }); };
    worker.on('error', reject);
    worker.on('message', (m) => {
      if (m.type === 'handled') ++handled;
      else messages.push({ ...m, at: Date.now() - t0 });
      if (m.type === 'ready' && !early) send();
      if (m.type === 'exit') exited = true;
      if (exited && handled === lines.length) {
        clearTimeout(timer);
        worker.terminate().then(() => resolve(messages));
      }
    });
    worker.postMessage({ type: 'start', args });
    if (early) send();
  });
}

const texts = (messages) => messages.filter((m) => m.type === 'line').map((m) => m.text);
const after = (messages) => messages.slice(messages.findIndex((m) => m.type === 'ready') + 1);

test('starts with its switches, banner first, and handles lines sent before it was ready', async () => {
  const lines = ['uci', 'isready', 'position startpos', 'go', 'quit'];
  const m = await talk(['-stdmoves', '-book', 'x', '-bookseed', '2026'], lines, { early: true });
  assert.strictEqual(m[0].text, 'feature done=0');
  assert.strictEqual(m[1].text, 'Pellandor Chess Engine, V4.12 QZ');
  assert.deepStrictEqual(m.slice(0, BANNER).map((x) => x.type), Array(BANNER).fill('line'));
  assert.strictEqual(m[BANNER].type, 'ready');
  const rest = after(m);
  assert.deepStrictEqual(texts(rest).slice(0, 5),
    ['id name Pellandor', 'id author the Pellandor authors',
     'option name useInternalOpeningBook type check default false', 'uciok', 'readyok']);
  // -book on, -bookseed 2026 (unseeded, the engine opens e2e4), -stdmoves: plain moves.
  assert.match(texts(rest)[5], /^info pv c2c4 e7e5 b1c3 /);
  assert.strictEqual(texts(rest)[6], 'bestmove c2c4');
  assert.deepStrictEqual(rest.slice(7).map((x) => x.type), ['exit']);
});

test('a text with newlines is several lines; an empty line does nothing', async () => {
  const m = await talk([], ['uci', 'isready\nisready', '', 'isready', 'quit']);
  assert.strictEqual(texts(after(m)).filter((t) => t === 'readyok').length, 3);
});

test('a line must fit the command buffer with its zero, counted in UTF-8 bytes', async () => {
  const fits = 'isready' + ' '.repeat(16383 - 7);
  const tooLong = fits + ' ';
  // 'isready ' and 8188 two-byte letters: 8196 characters but 16384 bytes.
  const tooManyBytes = 'isready ' + '\u00e9'.repeat(8188);
  const m = await talk([], ['uci', tooLong, tooManyBytes, fits, 'quit']);
  assert.deepStrictEqual(texts(after(m)).slice(-2), ['uciok', 'readyok']);
});

test('quit ends the engine: one exit message and nothing after it', async () => {
  const m = await talk([], ['quit', 'uci', 'isready', 'quit']);
  assert.deepStrictEqual(after(m).map((x) => x.type), ['exit']);
});

test('thinking lines reach the page while the search still runs', async () => {
  const m = await talk(['-safetime'], ['uci', 'position startpos moves e2e4', 'go movetime 4000', 'quit']);
  const thinking = m.filter((x) => x.type === 'line' && x.text.startsWith('info depth'));
  const best = m.find((x) => x.type === 'line' && x.text.startsWith('bestmove'));
  assert.ok(thinking.length > 0 && best, 'no thinking lines or no bestmove');
  const searchTime = best.at - thinking[0].at;
  // The search runs for about a second; its first line must not wait for its end.
  assert.ok(searchTime > 100, `the first thinking line came only ${searchTime} ms before bestmove`);
});
