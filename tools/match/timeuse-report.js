#!/usr/bin/env node
// A Markdown table of an engine's time use against its allotment, from gauntlet folders (the
// engine under xboard: its "Searching during N seconds." line is the allotment, or the st time
// under polyglot) and level-match folders (UCI: the movetime is the allotment; on a clock the
// engine says none, so the time used is set against the clock left).
//
//   node tools/match/timeuse-report.js "LABEL|DIR" ...
//
// Moves without a thinking line (book moves) are left out of a gauntlet's figures. Level-match
// folders count the moves of both engines when both are the engine measured (a self-play match:
// --a and --b the same command), else engine A's.
'use strict';
const fs = require('fs');
const path = require('path');
const { readGame, gameDirs } = require('./xboard-game');
const { quantiles } = require('./stats');

const f2 = (x) => (Number.isFinite(x) ? x.toFixed(2) : '-');
const f3 = (x) => (Number.isFinite(x) ? x.toFixed(3) : '-');
const range = (q, f) => (q.n ? `${f(q.median)} (${f(q.min)} to ${f(q.max)})` : '-');

function gauntletRow(label, dir) {
  const games = gameDirs(dir).map(readGame).filter((g) => g.status !== 'not played');
  const moves = games.flatMap((g) => g.moves.filter((m) => m.thinking));
  const allotted = moves.filter((m) => m.allot > 0);
  const perGameOver = games.map((g) => Math.max(...g.moves.filter((m) => m.thinking && m.allot > 0).map((m) => m.used - m.allot)));
  const zero = moves.filter((m) => m.allot === 0);
  return {
    label, games: games.length, moves: moves.length,
    ratio: quantiles(allotted.map((m) => m.used / m.allot)),
    atLeast70: allotted.length ? allotted.filter((m) => m.used >= 0.7 * m.allot).length / allotted.length : NaN,
    over: allotted.filter((m) => m.used > m.allot).length,
    maxOver: Math.max(...perGameOver.filter(Number.isFinite), -Infinity),
    zero: zero.length ? `${zero.length} moves allotted 0 s (at most ${f3(Math.max(...zero.map((m) => m.used)))} s)` : '',
    ofClock: quantiles(moves.filter((m) => m.clock > 0).map((m) => m.used / m.clock)),
    leastLeft: Math.min(...moves.filter((m) => m.clock > 0).map((m) => m.clock - m.used)),
    timeLosses: games.filter((g) => g.ourTimeLoss).length,
    crashes: games.filter((g) => g.ourCrash).length,
    unfinished: games.filter((g) => g.points === null).length,
    load: quantiles(games.flatMap((g) => g.load)),
  };
}

function levelRow(label, dir) {
  const opts = JSON.parse(fs.readFileSync(path.join(dir, 'options.json'), 'utf8'));
  const selfPlay = opts.a === opts.b && JSON.stringify(opts.aOpts) === JSON.stringify(opts.bOpts);
  const recs = fs.readdirSync(path.join(dir, 'games')).filter((f) => /^\d+\.json$/.test(f))
    .map((f) => JSON.parse(fs.readFileSync(path.join(dir, 'games', f), 'utf8')));
  const mine = (who) => selfPlay || who === 'a';
  const times = recs.flatMap((r) => r.times.filter((t) => mine(t.who)));
  const answered = times.filter((t) => t.move);
  const row = {
    label, games: recs.length, moves: answered.length,
    timeLosses: recs.filter((r) => ['time', 'no move'].includes(r.kind) && mine(r.loser)).length,
    crashes: recs.filter((r) => r.kind === 'crash' && mine(r.loser)).length,
    unfinished: 0,
    load: quantiles(recs.flatMap((r) => r.load || [])),
  };
  if (opts.movetime !== undefined) {
    const ratios = answered.map((t) => t.used / t.movetime);
    row.ratio = quantiles(ratios);
    row.atLeast70 = ratios.length ? ratios.filter((x) => x >= 0.7).length / ratios.length : NaN;
    row.over = answered.filter((t) => t.used > t.movetime).length;
    row.maxOver = Math.max(...answered.map((t) => (t.used - t.movetime) / 1000), -Infinity);
    row.ofClock = quantiles([]);
    row.leastLeft = NaN;
  } else {
    row.ratio = quantiles([]);
    row.atLeast70 = NaN;
    row.over = NaN;
    row.maxOver = NaN;
    row.ofClock = quantiles(answered.map((t) => t.used / t.clock));
    row.leastLeft = Math.min(...answered.map((t) => (t.clock - t.used) / 1000));
  }
  row.zero = '';
  return row;
}

console.log('| protocol, time | games | moves | used/allotted: median (min to max) | moves using >= 70 % | moves over | ' +
            'largest overshoot (s) | used/clock left: median (min to max) | least clock left (s) | losses on time | crashes | ' +
            'machine load |');
console.log('|---|---|---|---|---|---|---|---|---|---|---|---|');
const notes = [];
for (const arg of process.argv.slice(2)) {
  const [label, dir] = arg.split('|');
  let r;
  if (fs.existsSync(path.join(dir, 'gauntlet.txt'))) r = gauntletRow(label, dir);
  else if (fs.existsSync(path.join(dir, 'options.json'))) r = levelRow(label, dir);
  else {
    console.log(`| ${label} | (not yet) | | | | | | | | | | |`);
    continue;
  }
  const pct = Number.isFinite(r.atLeast70) ? `${(r.atLeast70 * 100).toFixed(0)} %` : '-';
  console.log(`| ${label} | ${r.games} | ${r.moves} | ${range(r.ratio, f2)} | ${pct} | ${Number.isFinite(r.over) ? r.over : '-'} | ` +
              `${f3(r.maxOver)} | ${range(r.ofClock, f3)} | ${f2(r.leastLeft)} | ${r.timeLosses} | ${r.crashes} | ` +
              `${r.load.n ? r.load.median.toFixed(0) : '-'} |`);
  if (r.zero) notes.push(`${label}: ${r.zero}`);
  if (r.unfinished) notes.push(`${label}: ${r.unfinished} games unfinished`);
}
if (notes.length) {
  console.log('');
  for (const n of notes) console.log(`- ${n}`);
}
