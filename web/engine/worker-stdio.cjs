#!/usr/bin/env node
// Runs pellandor-worker.js in a Node worker thread, set up as a browser sets up a Worker, and
// speaks the engine's standard input and output through it: each input line becomes a
// {type: 'line'} message and each {type: 'line'} reply an output line. So the transcripts
// check the Worker build and its script, not only the Node build.
//
// Usage: node worker-stdio.cjs DIR [SWITCHES...]
//   DIR holds pellandor-worker.js, pellandor-web.js and pellandor-web.wasm.
// The process ends with status 0 at the end of input or after the engine's exit message.
'use strict';
const fs = require('fs');
const path = require('path');
const { Worker } = require('worker_threads');

// The Worker's global scope: self, importScripts, postMessage, onmessage and a fetch that
// serves the files of DIR. After each line has been handled the harness says so ('handled').
const scope = `
const fs = require('fs');
const path = require('path');
const vm = require('vm');
const { parentPort, workerData } = require('worker_threads');
const dir = workerData.dir;
const base = 'http://worker.test/';
globalThis.self = globalThis;
self.location = { href: base + 'pellandor-worker.js' };
self.importScripts = (...names) => {
  for (const name of names) vm.runInThisContext(fs.readFileSync(path.join(dir, name), 'utf8'), { filename: name });
};
self.fetch = async (url) => {
  const file = path.join(dir, String(url).slice(base.length));
  return new Response(fs.readFileSync(file), { headers: { 'Content-Type': 'application/wasm' } });
};
self.postMessage = (message) => parentPort.postMessage(message);
parentPort.on('message', (message) => {
  self.onmessage({ data: message });
  if (message.type === 'line') parentPort.postMessage({ type: 'handled' });
});
self.importScripts('pellandor-worker.js');
`;

// Starts the Worker script of DIR in a worker thread; the thread's own messages are those of
// pellandor-worker.js, and 'handled' after each line message it has handled.
function startWorker(dir) {
  return new Worker(scope, { eval: true, workerData: { dir: path.resolve(dir) } });
}

function main() {
  const dir = process.argv[2];
  const args = process.argv.slice(3);
  // Lines as the native loop cuts them: at each newline byte; a last line without one counts.
  const input = fs.readFileSync(0).toString('latin1');
  const lines = input.split('\n');
  if (lines[lines.length - 1] === '') lines.pop();

  const worker = startWorker(dir);
  let handled = 0;
  let done = false;
  const end = () => {
    if (done) return;
    done = true;
    worker.terminate().then(() => process.exit(0));
  };
  worker.on('error', (error) => {
    process.stderr.write(`worker error: ${error && error.stack || error}\n`);
    process.exit(2);
  });
  worker.on('message', (message) => {
    if (message.type === 'line') {
      process.stdout.write(Buffer.from(message.text + '\n', 'utf8'));
    } else if (message.type === 'ready') {
      if (lines.length === 0) end();
      for (const text of lines) worker.postMessage({ type: 'line', text });
    } else if (message.type === 'handled') {
      if (++handled === lines.length) end();
    } else if (message.type === 'exit') {
      end();
    }
  });
  worker.postMessage({ type: 'start', args });
}

module.exports = { startWorker };
if (require.main === module) main();
