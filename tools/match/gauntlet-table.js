#!/usr/bin/env node
// A Markdown table of gauntlets (the summary.json of tools/gauntlet or tools/levelmatch folders).
//
//   node tools/match/gauntlet-table.js "OPPONENT|TIME CONTROL|DIR" ...
'use strict';
const fs = require('fs');
const path = require('path');
const { fmtElo } = require('./stats');

console.log('| opponent | time control | games | +/=/- | score | Elo (95 %) | LOS | engine: on time / illegal / crash | ' +
            'opponent: on time / illegal / crash | unfinished |');
console.log('|---|---|---|---|---|---|---|---|---|---|');
for (const arg of process.argv.slice(2)) {
  const [opponent, tc, dir] = arg.split('|');
  let s;
  try {
    s = JSON.parse(fs.readFileSync(path.join(dir, 'summary.json'), 'utf8'));
  } catch (e) {
    console.log(`| ${opponent} | ${tc} | (not yet) | | | | | | | |`);
    continue;
  }
  // JSON keeps no infinity: the reports write it as "+inf" or "-inf".
  const num = (x) => (x === '+inf' ? Infinity : x === '-inf' ? -Infinity : x === null ? NaN : x);
  const e = { elo: num(s.elo), lo: num(s.lo), hi: num(s.hi), margin: num(s.margin) };
  const f = s.forfeits;
  console.log(`| ${opponent} | ${tc} | ${s.scored} | +${s.win} =${s.draw} -${s.loss} | ${(s.score * 100).toFixed(1)} % | ` +
              `${fmtElo(e)} | ${s.los === undefined ? '-' : (s.los * 100).toFixed(1) + ' %'} | ` +
              `${f.timeLoss} / ${f.illegal} / ${f.crash} | ${f.opponentTimeLoss} / ` +
              `${f.opponentIllegal} / ${f.opponentCrash} | ${s.unfinished} |`);
}
