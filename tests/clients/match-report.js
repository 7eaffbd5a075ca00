#!/usr/bin/env node
// Reads what an xboard match left behind (games.pgn, debug.log, xboard.out), replays every game
// with chess.js, prints one line per game and a summary, and exits 1 on any fault.
//
//   node match-report.js DIR [--engine NAME] [--as first|second] [--games N]
//                        [--forfeits none|overrun ENGINE SETUP]
//
// Faults: a game that is not complete and legal, a result other than mate, stalemate, a draw,
// resignation, an adjudication or a loss on time, any illegal-move, false-claim or crash message
// of xboard, and any error line written by the engine under test (xboard's first engine, or its
// second with --as second).
// --forfeits none: every loss on time by the engine is a fault.
// --forfeits overrun ENGINE SETUP: a loss on time by the engine is accepted only when the debug log
//   shows it searching for its last move (its "Searching during" line and thinking lines after
//   the move it was sent) and the engine, given the game's moves and the SETUP commands (e.g.
//   "st 1") and then go, answers with a legal move within 60 s: a pass that ran past the
//   allowance, not a hang, a crash or a lost move.
'use strict';
const fs = require('fs');
const path = require('path');
const { spawn } = require('child_process');
const { Chess } = require('chess.js');

const REPLAY_LIMIT_MS = 60000;

function parseArgs(argv) {
  const o = { dir: argv[0], engine: 'Pellandor', games: 0, forfeits: 'none', as: 'first' };
  for (let i = 1; i < argv.length; i++) {
    if (argv[i] === '--engine') o.engine = argv[++i];
    else if (argv[i] === '--games') o.games = Number(argv[++i]);
    else if (argv[i] === '--as') o.as = argv[++i];
    else if (argv[i] === '--forfeits') {
      o.forfeits = argv[++i];
      if (o.forfeits === 'overrun') {
        o.replayEngine = argv[++i];
        o.replaySetup = argv[++i];
      }
      else if (o.forfeits !== 'none') throw new Error(`unknown --forfeits ${o.forfeits}`);
    } else throw new Error(`unknown argument ${argv[i]}`);
  }
  if (!o.dir) throw new Error('usage: match-report.js DIR [options]');
  return o;
}

function splitGames(text) {
  return text.split(/\n(?=\[Event )/).map((s) => s.trim()).filter((s) => s.startsWith('[Event'));
}

function tag(game, name) {
  const m = game.match(new RegExp(`^\\[${name} "([^"]*)"\\]`, 'm'));
  return m ? m[1] : '';
}

// Kinds of game end, from xboard's comment before the result.
function classify(reason) {
  if (/wins on time/.test(reason)) return 'time';
  if (/mates|[Cc]heckmate/.test(reason)) return 'mate';
  if (/[Ss]talemate/.test(reason)) return 'stalemate';
  if (/resigns/.test(reason)) return 'resign';
  if (/[Dd]raw|repetition|50-move|[Ii]nsufficient|adjudication/.test(reason)) return 'draw';
  return 'other';
}

// "e2-e4", "e4xd5", "O-O", "e7-e8q" (or plain e2e4) as a chess.js move of the side to move.
function engineMove(chess, text) {
  const rank = chess.turn() === 'w' ? '1' : '8';
  if (text === 'O-O') return { from: 'e' + rank, to: 'g' + rank };
  if (text === 'O-O-O') return { from: 'e' + rank, to: 'c' + rank };
  const m = text.match(/^([a-h][1-8])[-x]?([a-h][1-8])([nbrq]?)$/);
  if (!m) return null;
  return { from: m[1], to: m[2], promotion: m[3] || undefined };
}

function replay(engine, setup, moves, chess) {
  return new Promise((resolve) => {
    const child = spawn(engine[0], engine.slice(1), { stdio: ['pipe', 'pipe', 'ignore'] });
    let buf = '';
    let started = 0;
    let done = false;
    const finish = (r) => {
      if (done) return;
      done = true;
      clearTimeout(timer);
      child.kill('SIGKILL');
      resolve(r);
    };
    const timer = setTimeout(() => finish({ ok: false, why: `no move within ${REPLAY_LIMIT_MS / 1000} s` }),
                             REPLAY_LIMIT_MS);
    child.on('exit', (code, sig) => finish({ ok: false, why: `engine ended (status ${code}, signal ${sig})` }));
    child.stdout.on('data', (d) => {
      buf += d;
      const m = buf.match(/^move (\S+)$/m);
      if (!m) return;
      const seconds = (Date.now() - started) / 1000;
      const mv = engineMove(chess, m[1]);
      let legal = false;
      try { legal = mv !== null && chess.move(mv) !== null; } catch (e) { legal = false; }
      finish(legal ? { ok: true, seconds, move: m[1] } : { ok: false, why: `illegal move ${m[1]}` });
    });
    const cmds = ['xboard', 'protover 2', 'new', 'force', ...moves.map((u) => 'usermove ' + u),
                  ...setup.split(';').map((s) => s.trim()).filter(Boolean)];
    child.stdin.write(cmds.join('\n') + '\n');
    started = Date.now();
    child.stdin.write('go\n');
  });
}

async function main() {
  const o = parseArgs(process.argv.slice(2));
  const read = (f) => { try { return fs.readFileSync(path.join(o.dir, f), 'utf8'); } catch (e) { return ''; } };
  const pgn = read('games.pgn');
  const debug = read('debug.log');
  const out = read('xboard.out');
  const faults = [];
  // At exit xboard saves the last game again, under the same round, when a move arrived after
  // its end (the move of an engine that lost on time): keep the first copy only.
  const games = splitGames(pgn).filter((g, i, all) =>
    !(i > 0 && tag(g, 'Round') === tag(all[i - 1], 'Round') && tag(g, 'Result') === '*'));
  // xboard saves no game in which no move was made: a one-game match that ended before the
  // first move (White flagged on it) is read from the debug log's end of game instead. The first
  // program plays White.
  const noMove = !new RegExp('^\\d+ <(first :|second:) move ', 'm').test(debug);
  const end = debug.match(/^GameEnds\(\d+, ((White|Black) wins [^,]*), \d+\)$/m);
  if (games.length === 0 && noMove && end) {
    const result = end[2] === 'White' ? '1-0' : '0-1';
    const [white, black] = o.as === 'first' ? [o.engine, 'opponent'] : ['opponent', o.engine];
    games.push(`[Round "1"]\n[White "${white}"]\n[Black "${black}"]\n[Result "${result}"]\n\n{${end[1]}} ${result}`);
  }
  if (o.games && games.length !== o.games) faults.push(`${games.length} games in the PGN, expected ${o.games}`);

  // The engine under test is restarted for every game; xboard sends it one result command per game.
  const gameSegments = [];
  const segmentEnds = [];
  let from = 0;
  // xboard's debug log labels the engines "first :" and "second:".
  const who = o.as === 'second' ? 'second:' : 'first :';
  for (const m of debug.matchAll(new RegExp(`^\\d+ >${who} result .*$`, 'gm'))) {
    gameSegments.push(debug.slice(from, m.index));
    segmentEnds.push(Number(m[0].match(/^\d+/)[0]));
    from = m.index + m[0].length;
  }
  const score = { win: 0, draw: 0, loss: 0 };
  const ends = {};
  for (let i = 0; i < games.length; i++) {
    const g = games[i];
    const white = tag(g, 'White');
    const black = tag(g, 'Black');
    const result = tag(g, 'Result');
    const ours = white.startsWith(o.engine) ? 'w' : black.startsWith(o.engine) ? 'b' : null;
    const m = g.match(/\{([^{}]*)\}\s*(1-0|0-1|1\/2-1\/2|\*)\s*$/);
    const reason = m ? m[1] : '(no reason)';
    const kind = classify(reason);
    const label = `game ${i + 1}: ${white} - ${black} ${result} {${reason}}`;
    const chess = new Chess();
    let plies = 0;
    try {
      // chess.js refuses two comments in a row, which xboard writes before the result.
      chess.loadPgn(g.replace(/\{[^{}]*\}/g, ' '), { strict: false });
      plies = chess.history().length;
    } catch (e) {
      faults.push(`${label}: chess.js cannot replay the moves: ${e.message}`);
      console.log(label);
      continue;
    }
    ends[kind] = (ends[kind] || 0) + 1;
    if (!ours) faults.push(`${label}: ${o.engine} did not play`);
    if (kind === 'other' || result === '*') faults.push(`${label}: unexpected end`);
    if (kind === 'mate' && !chess.isCheckmate()) faults.push(`${label}: mate claimed but chess.js sees none`);
    if (kind === 'stalemate' && !chess.isStalemate()) faults.push(`${label}: stalemate claimed but chess.js sees none`);
    const won = (result === '1-0' && ours === 'w') || (result === '0-1' && ours === 'b');
    const lost = (result === '1-0' && ours === 'b') || (result === '0-1' && ours === 'w');
    if (won) score.win++; else if (lost) score.loss++; else if (result === '1/2-1/2') score.draw++;
    let note = '';
    if (kind === 'time' && lost) {
      if (o.forfeits === 'none') {
        faults.push(`${label}: ${o.engine} lost on time`);
      } else {
        const moves = chess.history({ verbose: true }).map((mv) => mv.from + mv.to + (mv.promotion || ''));
        const seg = gameSegments[i] || '';
        const asked = Math.max(seg.lastIndexOf(`>${who} usermove`), seg.lastIndexOf(`>${who} go`));
        const searching = seg.indexOf(`<${who} Searching during`, asked);
        const thinking = searching >= 0
          ? seg.slice(searching).match(new RegExp(`^\\d+ <${who} \\d+ -?\\d+ \\d+ \\d+ `, 'm')) : null;
        const r = await replay(o.replayEngine.split(' '), o.replaySetup, moves, new Chess(chess.fen()));
        if (asked < 0 || searching < 0 || !thinking) {
          faults.push(`${label}: lost on time without searching for its move (see debug.log); moves: ${moves.join(' ')}`);
        } else if (!r.ok) {
          faults.push(`${label}: lost on time and the replay fails (${r.why}); moves: ${moves.join(' ')}`);
        } else {
          const stamp = (at) => Number((seg.slice(seg.lastIndexOf('\n', at) + 1).match(/^\d+/) || [NaN])[0]);
          const flagged = ((segmentEnds[i] - stamp(asked)) / 1000).toFixed(2);
          note = ` -- searched ${flagged} s until flagged; replayed, it answers ${r.move} after ${r.seconds.toFixed(2)} s`;
        }
      }
    }
    console.log(`${label} ${plies} plies${note}`);
  }

  const bad = [];
  for (const line of debug.split('\n')) {
    if (line.match(/^\d+ <(first :|second:) /) && line.includes(`<${who} `) &&
        /Illegal move|ERROR|Erreur|usermove:|possiblemoves:/.test(line)) bad.push(line);
    if (/illegal engine move|Forfeit due to|False illegal-move claim|False win claim|False draw claim|exited unexpectedly|Illegal move "/.test(line))
      bad.push(line);
  }
  for (const line of out.split('\n'))
    if (/Illegal move|exited unexpectedly|Forfeit|Error:/.test(line)) bad.push(line);
  for (const line of bad.slice(0, 10)) faults.push(`xboard log: ${line.trim()}`);

  const endText = Object.keys(ends).sort().map((k) => `${k} ${ends[k]}`).join(', ');
  console.log(`${o.engine}: ${games.length} games, +${score.win} =${score.draw} -${score.loss}; ends: ${endText || 'none'}`);
  for (const f of faults) console.log(`FAULT ${f}`);
  process.exit(faults.length ? 1 : 0);
}

main();
