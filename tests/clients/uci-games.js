#!/usr/bin/env node
// A scripted UCI client: plays games against Pellandor in UCI mode, chess.js keeping the score.
// In the first two games the client's side plays seeded random legal moves; in the others a
// second Pellandor process plays it, as a GUI runs an engine match, after four random plies. Each engine gets
// "position startpos moves ..." and "go wtime/btime/winc/binc" (or "go movetime") with a clock
// that the client runs, and every
// bestmove must be a legal move in UCI's long algebraic form (e2e4, e1g1, e7e8q). Each pv of the
// info lines is replayed as well. At the end of a game the final position is sent once more:
// with no legal move the answer must be "bestmove 0000". A move that takes longer than the time
// left on the client's clock fails; moves that take longer than their movetime are counted.
//
//   node uci-games.js ENGINE [ARGS...] -- [--games N] [--seed N] [--plies N]
'use strict';
const { Chess } = require('chess.js');
const { rng, Engine } = require('./uci-client');

const argv = process.argv.slice(2);
const sep = argv.indexOf('--');
const engineCmd = sep < 0 ? argv : argv.slice(0, sep);
const rest = sep < 0 ? [] : argv.slice(sep + 1);
const opts = { games: 6, seed: 7, plies: 160 };
for (let i = 0; i < rest.length; i += 2) opts[rest[i].replace(/^--/, '')] = Number(rest[i + 1]);

const PLAIN = /^[a-h][1-8][a-h][1-8][nbrq]?$/;

// Replays a pv from the position. Returns a fault (a move not in long algebraic form, or an
// illegal first move), or, in .later, the first illegal move after the first: the search runs
// over pseudo-legal moves, so a line that ends in a king capture shows a reply that ignores check.
function pvCheck(fen, pv) {
  const c = new Chess(fen);
  for (let i = 0; i < pv.length; i++) {
    const t = pv[i];
    if (!PLAIN.test(t)) return { fault: `${t} (not in long algebraic form)` };
    try {
      c.move({ from: t.slice(0, 2), to: t.slice(2, 4), promotion: t[4] });
    } catch (e) {
      if (i === 0) return { fault: `${t} (illegal first move)` };
      for (const u of pv.slice(i)) if (!PLAIN.test(u)) return { fault: `${u} (not in long algebraic form)` };
      return { later: t };
    }
  }
  return {};
}

async function main() {
  const rand = rng(opts.seed);
  const eng = new Engine(engineCmd);
  const other = new Engine(engineCmd);
  const faults = [];
  const stats = { games: 0, bestmoves: 0, castles: 0, promotions: 0, captures: 0, pvs: 0, pvFaults: 0, pvPseudo: 0, pvExample: '',
                  nullMoves: 0, overruns: 0, maxOverMs: 0, results: {} };
  for (const e of [eng, other]) {
    e.send('uci');
    const hello = await e.until(/^uciok$/, 5000);
    if (!hello.includes('id name Pellandor')) faults.push(`no "id name Pellandor" before uciok: ${hello.join(' | ')}`);
    e.send('isready');
    await e.until(/^readyok$/, 5000);
  }

  for (let g = 0; g < opts.games; g++) {
    const chess = new Chess();
    const moves = [];
    const engineSide = g % 2 === 0 ? 'w' : 'b';
    const selfPlay = g >= 2;
    const useMovetime = g % 2 === 1;  // every other game "go movetime", the others a running clock
    const clock = { w: 4000, b: 4000 };
    const inc = 50;
    const movetime = 150;
    eng.send('ucinewgame');  // not in Pellandor's command set: must be ignored
    while (!chess.isGameOver() && moves.length < opts.plies) {
      if (selfPlay ? moves.length < 4 : chess.turn() !== engineSide) {
        const legal = chess.moves({ verbose: true });
        const m = legal[Math.floor(rand() * legal.length)];
        chess.move(m);
        moves.push(m.lan);
        continue;
      }
      const fen = chess.fen();
      const side = chess.turn();
      const e = side === engineSide ? eng : other;
      e.send('position startpos' + (moves.length ? ' moves ' + moves.join(' ') : ''));
      const goCmd = useMovetime ? `go movetime ${movetime}`
        : `go wtime ${clock.w} btime ${clock.b} winc ${inc} binc ${inc}`;
      const allowed = useMovetime ? movetime : clock[side];
      const t0 = Date.now();
      e.send(goCmd);
      const out = await e.until(/^bestmove /, 30000);
      const used = Date.now() - t0;
      if (used > allowed) {
        stats.overruns++;
        stats.maxOverMs = Math.max(stats.maxOverMs, used - allowed);
      }
      if (!useMovetime && used > clock[side])
        faults.push(`game ${g}: lost on time: ${used} ms used with ${clock[side]} ms on the clock; fen ${fen}`);
      if (!useMovetime) clock[side] += inc - used;
      for (const l of out) {
        const pv = l.match(/^info .*\bpv (.*)$/);
        if (!pv) continue;
        stats.pvs++;
        const r = pvCheck(fen, pv[1].trim().split(/\s+/));
        if (r.fault) {
          stats.pvFaults++;
          if (stats.pvFaults <= 5) faults.push(`game ${g}: pv "${pv[1].trim()}" has ${r.fault}; fen ${fen}`);
        } else if (r.later) {
          stats.pvPseudo++;
          if (!stats.pvExample) stats.pvExample = `pv "${pv[1].trim()}" in ${fen}`;
        }
      }
      const best = out[out.length - 1].split(/\s+/)[1];
      stats.bestmoves++;
      if (!PLAIN.test(best)) {
        faults.push(`game ${g}: bestmove "${best}" not in long algebraic form; fen ${fen}`);
        break;
      }
      let played;
      try {
        played = chess.move({ from: best.slice(0, 2), to: best.slice(2, 4), promotion: best[4] });
      } catch (e) {
        faults.push(`game ${g}: illegal bestmove ${best}; position startpos moves ${moves.join(' ')}`);
        break;
      }
      if (played.flags.includes('k') || played.flags.includes('q')) stats.castles++;
      if (played.promotion) stats.promotions++;
      if (played.captured) stats.captures++;
      moves.push(played.lan);
    }
    let result = 'move limit';
    if (chess.isCheckmate()) result = `${chess.turn() === 'w' ? 'Black' : 'White'} mates`;
    else if (chess.isStalemate()) result = 'stalemate';
    else if (chess.isDraw()) result = 'draw';
    stats.results[result] = (stats.results[result] || 0) + 1;
    stats.games++;
    if (chess.isCheckmate() || chess.isStalemate()) {
      eng.send('position startpos moves ' + moves.join(' '));
      eng.send('go movetime 100');
      const out = await eng.until(/^bestmove /, 30000);
      const last = out[out.length - 1];
      if (last !== 'bestmove 0000') faults.push(`game ${g}: no legal move, yet "${last}"`);
      else stats.nullMoves++;
    }
    const who = selfPlay ? 'Pellandor - Pellandor' : engineSide === 'w' ? 'Pellandor - random' : 'random - Pellandor';
    console.log(`game ${g + 1}: ${who}, ${useMovetime ? 'go movetime ' +
                movetime : 'go wtime/btime 4 s + 0.05 s'}: ${result} after ${moves.length} plies`);
  }
  eng.send('quit');
  other.send('quit');
  console.log(`${stats.games} games, ${stats.bestmoves} bestmoves (castles ${stats.castles}, promotions ` +
              `${stats.promotions}, captures ${stats.captures}), ${stats.pvs} pv lines (${stats.pvFaults} faulty; ` +
              `${stats.pvPseudo} go on past a reply that ignores check, e.g. ${stats.pvExample || '-'}), ` +
              `bestmove 0000 in ${stats.nullMoves} final positions, moves over their time ${stats.overruns} ` +
              `(most ${stats.maxOverMs} ms)`);
  console.log(`results: ${JSON.stringify(stats.results)}`);
  if (stats.bestmoves < 100) faults.push(`only ${stats.bestmoves} bestmoves checked`);
  if (stats.castles === 0) faults.push('no castling among the bestmoves: the e1g1 form went unchecked');
  for (const f of faults) console.log(`FAULT ${f}`);
  process.exit(faults.length ? 1 : 0);
}

main().catch((e) => { console.log(`FAULT ${e.message}`); process.exit(1); });
