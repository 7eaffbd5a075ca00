#!/usr/bin/env node
// Sums up a gauntlet folder of tools/gauntlet: one line per game, the score with its Elo
// difference and 95 % margin, the forfeits (losses on time, illegal moves, crashes) and the
// engine's use of its time. Writes DIR/summary.json and DIR/all.pgn.
//
//   node tools/match/gauntlet-report.js DIR [--quiet]
'use strict';
const fs = require('fs');
const path = require('path');
const { readGame, gameDirs, read } = require('./xboard-game');
const { eloSummary, fmtElo, quantiles, fmtRatio, jsonInf, los } = require('./stats');

function timeUse(games) {
  const moves = games.flatMap((g) => g.moves.filter((m) => m.thinking));
  const allotted = moves.filter((m) => m.allot > 0);
  const zero = moves.filter((m) => m.allot === 0);
  const clocked = moves.filter((m) => m.clock > 0);
  return {
    moves: moves.length,
    instant: games.reduce((n, g) => n + g.moves.filter((m) => !m.thinking).length, 0),
    used: quantiles(moves.map((m) => m.used)),
    ratio: quantiles(allotted.map((m) => m.used / m.allot)),
    overshoot: allotted.length ? Math.max(...allotted.map((m) => m.used - m.allot)) : NaN,
    zeroAllot: { n: zero.length, maxUsed: zero.length ? Math.max(...zero.map((m) => m.used)) : NaN },
    ofClock: quantiles(clocked.map((m) => m.used / m.clock)),
    leastLeft: clocked.length ? Math.min(...clocked.map((m) => m.clock - m.used)) : NaN,
  };
}

function main() {
  const dir = process.argv[2];
  const quiet = process.argv.includes('--quiet');
  if (!dir) {
    console.error('usage: gauntlet-report.js DIR [--quiet]');
    process.exit(2);
  }
  // A game without a status is still being played (or never started): it is left out.
  const all = gameDirs(dir).map(readGame);
  const games = all.filter((g) => g.status !== 'not played');
  const playing = all.length - games.length;
  const scored = games.filter((g) => g.points !== null);
  const w = scored.filter((g) => g.points === 1).length;
  const d = scored.filter((g) => g.points === 0.5).length;
  const l = scored.filter((g) => g.points === 0).length;
  const e = eloSummary(w, d, l);
  const count = (k) => games.filter((g) => g[k]).length;
  const ends = {};
  for (const g of scored) ends[g.kind] = (ends[g.kind] || 0) + 1;
  const tu = timeUse(games);
  const byColour = (c) => {
    const s = scored.filter((g) => g.colour === c);
    return `${s.reduce((a, g) => a + g.points, 0)}/${s.length}`;
  };

  if (!quiet) {
    for (const g of games) {
      const pts = g.points === null ? '-' : g.points === 0.5 ? '½' : String(g.points);
      console.log(`${g.dir} ${g.colour} seed ${g.seed}: ${g.result} {${g.reason}} ${g.plies} plies, ${pts}` +
                  (g.faults.length ? ` -- ${g.faults.slice(0, 3).join('; ')}` : ''));
    }
  }
  const header = read(dir, 'gauntlet.txt').trim();
  if (header) console.log(header);
  console.log(`games: ${games.length} played, ${scored.length} with a result, ${games.length - scored.length} unfinished` +
              (playing ? `; ${playing} not finished yet` : ''));
  console.log(`score: +${w} =${d} -${l}, ${(e.score * 100).toFixed(1)} % (as White ${byColour('white')}, as Black ` +
              `${byColour('black')}); Elo ${fmtElo(e)} (95 %, trinomial standard error); LOS ${(los(w, l) * 100).toFixed(1)} %`);
  console.log(`ends: ${Object.keys(ends).sort().map((k) => `${k} ${ends[k]}`).join(', ')}`);
  console.log(`engine forfeits: on time ${count('ourTimeLoss')}, illegal move ${count('ourIllegal')}, crash ` +
              `${count('ourCrash')}; opponent: on time ${count('theirTimeLoss')}, illegal move ${count('theirIllegal')}, ` +
              `crash ${count('theirCrash')}`);
  console.log(`time use (${tu.moves} searched moves, ${tu.instant} without a thinking line): used ` +
              `${fmtRatio(tu.used, 2, 's')}; used/allotted ${fmtRatio(tu.ratio)}; largest overshoot ` +
              `${Number.isFinite(tu.overshoot) ? tu.overshoot.toFixed(3) + ' s' : '-'}; allotted 0 s: ` +
              `${tu.zeroAllot.n} moves${tu.zeroAllot.n ? `, at most ${tu.zeroAllot.maxUsed.toFixed(3)} s` : ''}; ` +
              `used/clock left ${fmtRatio(tu.ofClock, 3)}; least clock left after a move ` +
              `${Number.isFinite(tu.leastLeft) ? tu.leastLeft.toFixed(2) + ' s' : '-'}`);
  const load = quantiles(games.flatMap((g) => g.load));
  if (load.n) console.log(`machine load (1-minute average at the start and end of each game): median ${load.median.toFixed(1)}, ` +
                          `${load.min.toFixed(1)} to ${load.max.toFixed(1)}`);
  const faulty = games.filter((g) => g.faults.length);
  if (faulty.length) console.log(`games with faults: ${faulty.map((g) => g.dir).join(' ')}`);

  const summary = {
    games: games.length, scored: scored.length, win: w, draw: d, loss: l, ...e, los: los(w, l), ends,
    forfeits: {
      timeLoss: count('ourTimeLoss'), illegal: count('ourIllegal'), crash: count('ourCrash'),
      opponentTimeLoss: count('theirTimeLoss'), opponentIllegal: count('theirIllegal'), opponentCrash: count('theirCrash'),
    },
    unfinished: games.length - scored.length, playing, timeUse: tu, load,
    perGame: games.map(({ pgn, moves, ...g }) => g),
  };
  fs.writeFileSync(path.join(dir, 'summary.json'), JSON.stringify(summary, jsonInf, 1) + '\n');
  fs.writeFileSync(path.join(dir, 'all.pgn'), games.filter((g) => g.pgn).map((g) => g.pgn + '\n').join('\n'));
}

main();
