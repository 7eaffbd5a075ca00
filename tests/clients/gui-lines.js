#!/usr/bin/env node
// What a GUI reads from `pellandor -gui`, checked with chess.js: every principal variation of
// the thinking lines (UCI "info ... pv", xboard's "depth score time nodes pv") is legal move by
// move from its position; every mate score is true: "score mate N" (xboard 100000 + N) ends its
// line in checkmate after 2N - 1 moves, "mate -N" (xboard -100000 - N) after 2N moves; bestmove
// and its ponder move are legal. Positions: seeded random games, and mates to find and to
// suffer.
//
//   node gui-lines.js ENGINE [WRAPPER...] -- [--seed N] [--positions N] [--depth N]
'use strict';
const { Chess } = require('chess.js');
const { rng, Engine } = require('./uci-client');

const argv = process.argv.slice(2);
const sep = argv.indexOf('--');
const command = sep < 0 ? argv : argv.slice(0, sep);
const opts = { seed: 20261225, positions: 60, depth: 5 };
for (const [i, a] of (sep < 0 ? [] : argv.slice(sep + 1)).entries()) {
  if (i % 2 === 0) opts[a.replace(/^--/, '')] = Number(argv[sep + 2 + i]);
}

// Mates to find (the side to move mates) and to suffer (every move of the side to move is mated).
const MATES = [
  '6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1',              // back rank, mate in 1
  '6k1/5ppp/8/8/8/8/1r3PPP/6K1 b - - 0 1',          // the same for Black
  'k7/8/1K6/8/8/8/8/7R w - - 0 1',                  // rook and king, mate in 1
  'k7/8/2K5/8/8/8/8/7R w - - 0 1',                  // rook and king, mate in 2
  'r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5Q2/PPPP1PPP/RNB1K1NR w KQkq - 0 1',  // scholar's mate
  'k7/8/1K6/8/8/8/8/7R b - - 0 1',                  // Black's only move, Kb8, is met by Rh8 mate
  '7k/8/6Q1/8/8/8/8/K7 w - - 0 1',                  // a waiting move stalemates: no mate score for it
];

function randomPositions(n, seed) {
  const rand = rng(seed);
  const out = [];
  while (out.length < n) {
    const chess = new Chess();
    const plies = 6 + Math.floor(rand() * 80);
    for (let i = 0; i < plies && !chess.isGameOver(); i++) {
      const moves = chess.moves();
      chess.move(moves[Math.floor(rand() * moves.length)]);
    }
    if (!chess.isGameOver()) out.push(chess.fen());
  }
  return out;
}

// Plays `moves` (e2e4 form) from fen; null when one is not legal, else the final position.
function replay(fen, moves) {
  const chess = new Chess(fen);
  for (const m of moves) {
    try {
      chess.move({ from: m.slice(0, 2), to: m.slice(2, 4), promotion: m[4] });
    } catch (e) {
      return null;
    }
  }
  return chess;
}

// The faults of one thinking line: its pv and its mate claim.
function lineFaults(fen, pv, mate) {
  const end = replay(fen, pv);
  if (!end) return [`pv not legal: ${pv.join(' ')}`];
  if (mate === 0) return [];
  const plies = mate > 0 ? 2 * mate - 1 : -2 * mate;
  if (pv.length !== plies || !end.isCheckmate())
    return [`mate ${mate} with ${pv.length} moves, checkmate at the end: ${end.isCheckmate()}: ${pv.join(' ')}`];
  return [];
}

async function uci(engine, fen, depth) {
  engine.send(`position fen ${fen}`);
  engine.send(`go depth ${depth}`);
  const got = await engine.until(/^bestmove /, 120000);
  const faults = [];
  let mates = 0, lines = 0;
  for (const l of got) {
    const m = /^info .*\bscore (cp|mate) (-?\d+) .*\bpv (.*)$/.exec(l);
    if (!m) continue;
    lines++;
    const mate = m[1] === 'mate' ? Number(m[2]) : 0;
    if (mate) mates++;
    if (mate === 0 && Math.abs(Number(m[2])) > 50000) faults.push(`a king-capture score as centipawns: ${l}`);
    faults.push(...lineFaults(fen, m[3].trim().split(/\s+/), mate));
  }
  const b = /^bestmove (\S+)(?: ponder (\S+))?$/.exec(got[got.length - 1]);
  const chess = new Chess(fen);
  if (!b) faults.push(`bestmove line: ${got[got.length - 1]}`);
  else if (b[1] === '0000') { if (chess.moves().length) faults.push('bestmove 0000 with legal moves'); }
  else if (!replay(fen, b[2] ? [b[1], b[2]] : [b[1]])) faults.push(`bestmove/ponder not legal: ${got[got.length - 1]}`);
  return { faults, mates, lines };
}

async function xboard(engine, fen, depth) {
  engine.send('force');
  engine.send(`setboard ${fen}`);
  engine.send(`sd ${depth}`);
  engine.send('st 100');
  engine.send('go');
  const got = await engine.until(/^(move |\*\*pellandor mated)/, 120000);
  const faults = [];
  let mates = 0, lines = 0;
  for (const l of got) {
    const m = /^(\d+) (-?\d+) \d+ \d+ (.*)$/.exec(l);
    if (!m) continue;
    lines++;
    const score = Number(m[2]);
    const mate = score > 100000 ? score - 100000 : score < -100000 ? score + 100000 : 0;
    if (mate) mates++;
    if (mate === 0 && Math.abs(score) > 50000) faults.push(`a king-capture score: ${l}`);
    faults.push(...lineFaults(fen, m[3].trim().split(/\s+/), mate));
  }
  return { faults, mates, lines };
}

async function main() {
  const positions = MATES.concat(randomPositions(opts.positions, opts.seed));
  const engine = new Engine(command.concat(['-gui']));
  engine.send('uci');
  await engine.until(/^uciok$/, 30000);
  let faults = 0, mates = 0, lines = 0;
  const report = (what, fen, r) => {
    mates += r.mates;
    lines += r.lines;
    for (const f of r.faults.slice(0, 3)) console.log(`FAIL ${what} ${fen}: ${f}`);
    faults += r.faults.length;
  };
  for (const fen of positions) report('uci', fen, await uci(engine, fen, opts.depth));
  engine.send('xboard');
  engine.send('protover 2');
  await engine.until(/^feature done=1$/, 30000);
  engine.send('post');
  for (const fen of MATES.concat(positions.slice(MATES.length, MATES.length + 20)))
    report('xboard', fen, await xboard(engine, fen, opts.depth));
  engine.send('quit');
  console.log(`${positions.length} positions (UCI) and ${MATES.length + 20} (xboard): ${lines} thinking lines, ` +
              `${mates} with a mate score, ${faults} faults`);
  if (mates < 8) console.log(`FAIL only ${mates} mate scores seen: the mate positions did not show theirs`);
  process.exit(faults === 0 && mates >= 8 ? 0 : 1);
}

main().catch((e) => {
  console.log(`FAIL ${e.message}`);
  process.exit(1);
});
