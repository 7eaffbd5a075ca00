#!/usr/bin/env node
// Searches through npm's node-uci, a UCI client library that resolves a search on the first
// text matching "bestmove": a line that reaches the pipe in pieces is read cut off. Plays N
// searches along a game of seeded random moves; every bestmove must be a legal move of its
// position (chess.js), whole.
//
//   node node-uci-searches.js ENGINE [--searches N] [--movetime MS]
// ENGINE is one program without arguments (node-uci starts it so): a wrapper script for Wine.
'use strict';
const { Engine } = require('node-uci');
const { Chess } = require('chess.js');

const argv = process.argv.slice(2);
const opts = { searches: 100, movetime: 50 };
for (let i = 1; i < argv.length; i += 2) opts[argv[i].replace(/^--/, '')] = Number(argv[i + 1]);

async function main() {
  const engine = new Engine(argv[0]);
  await engine.init();
  await engine.isready();
  let chess = new Chess();
  let seed = 12345;
  const random = (n) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed % n;
  };
  const faults = [];
  for (let i = 0; i < opts.searches; ++i) {
    if (chess.isGameOver() || chess.history().length > 60) chess = new Chess();
    const moves = chess.history({ verbose: true }).map((m) => m.from + m.to + (m.promotion || ''));
    await engine.position('startpos', moves);
    const { bestmove } = await engine.go({ movetime: opts.movetime });
    const legal = chess.moves({ verbose: true }).map((m) => m.from + m.to + (m.promotion || ''));
    if (!legal.includes(bestmove)) faults.push(`search ${i + 1}: bestmove ${JSON.stringify(bestmove)} after ${moves.join(' ')}`);
    // The game goes on with a random move, so that the positions differ.
    const next = chess.moves();
    chess.move(next[random(next.length)]);
  }
  await engine.quit();
  console.log(`${opts.searches} searches through node-uci, ${faults.length} with a bestmove that is not a whole legal move`);
  for (const f of faults.slice(0, 10)) console.log('  ' + f);
  process.exit(faults.length ? 1 : 0);
}

main().catch((e) => {
  console.error(e);
  process.exit(2);
});
