// Reads what one headless xboard game left in its folder (tests/clients/xboard-match.sh: games.pgn,
// debug.log, xboard.out, status, and the gauntlet's meta) and tells how it went for the engine
// under test, with the time it used for each of its moves.
'use strict';
const fs = require('fs');
const path = require('path');
const { createRequire } = require('module');

const ROOT = path.resolve(__dirname, '../..');
const { Chess } = createRequire(path.join(ROOT, 'tests/clients/package.json'))('chess.js');

function read(dir, f) {
  try {
    return fs.readFileSync(path.join(dir, f), 'utf8');
  } catch (e) {
    return '';
  }
}

function tag(game, name) {
  const m = game.match(new RegExp(`^\\[${name} "([^"]*)"\\]`, 'm'));
  return m ? m[1] : '';
}

// The first game of the PGN: at exit xboard may save the game again, unfinished, when a move
// arrived after its end.
function firstGame(pgn) {
  const games = pgn.split(/\n(?=\[Event )/).map((s) => s.trim()).filter((s) => s.startsWith('[Event'));
  return games[0] || '';
}

// Kinds of game end, from xboard's comment before the result.
function classify(reason) {
  if (/wins on time/.test(reason)) return 'time';
  if (/[Ii]llegal|invalid move/.test(reason)) return 'illegal';
  if (/exited|crash|[Ff]orfeit|Error writing|Error reading/.test(reason)) return 'crash';
  if (/mates|[Cc]heckmate/.test(reason)) return 'mate';
  if (/[Ss]talemate/.test(reason)) return 'stalemate';
  if (/resigns/.test(reason)) return 'resign';
  if (/50-move|fifty/i.test(reason)) return '50 moves';
  if (/repetition/i.test(reason)) return 'repetition';
  if (/[Ii]nsufficient|[Bb]are king|[Tt]rivial/.test(reason)) return 'material';
  if (/[Dd]raw|adjudication/.test(reason)) return 'draw';
  return 'other';
}

function readMeta(dir) {
  const meta = {};
  for (const line of read(dir, 'meta').split('\n')) {
    const i = line.indexOf('=');
    if (i > 0) meta[line.slice(0, i)] = line.slice(i + 1);
  }
  return meta;
}

// The engine's moves from xboard's debug log: for each move the wall time from the command that
// started its search (go or usermove) to its move, the clock it was sent before (time N, in
// centiseconds), the seconds of its "Searching during N seconds." line, and whether it printed
// any thinking line (a move without one came from the book or took no search). An engine that
// prints no such line (a UCI engine under polyglot) is taken as allotted the time per move of
// xboard's st command, when there is one.
function engineMoves(debug, who) {
  const moves = [];
  let start = null, clock = null, allot = null, thinking = false, st = null;
  const re = new RegExp(`^(\\d+) ([<>])${who} (.*)$`);
  for (const line of debug.split('\n')) {
    const m = line.match(re);
    if (!m) continue;
    const t = Number(m[1]);
    const text = m[3];
    if (m[2] === '>') {
      if (/^time -?\d+/.test(text)) clock = Number(text.split(' ')[1]) / 100;
      else if (/^st \d+/.test(text)) st = Number(text.split(' ')[1]);
      else if (/^(usermove|go)\b/.test(text)) {
        start = t;
        allot = null;
        thinking = false;
      } else if (/^(force|new|result|quit)\b/.test(text)) start = null;
      continue;
    }
    const sd = text.match(/^Searching during (-?\d+) seconds\./);
    if (sd) allot = Number(sd[1]);
    else if (/^\d+ [-+]?\d+ \d+ \d+/.test(text)) thinking = true;
    else if (/^move \S+/.test(text) && start !== null) {
      moves.push({ used: (t - start) / 1000, clock, allot: allot ?? st, thinking });
      start = null;
    }
  }
  return moves;
}

// One game: the result from the engine's side, how it ended, and the moves' times.
function readGame(dir) {
  const meta = readMeta(dir);
  const status = read(dir, 'status').trim() || 'not played';
  const debug = read(dir, 'debug.log');
  const out = read(dir, 'xboard.out');
  const white = meta.colour !== 'black';
  const who = white ? 'first :' : 'second:';
  const other = white ? 'second:' : 'first :';
  const g = {
    dir: path.basename(dir), status, colour: white ? 'white' : 'black', seed: meta.seed, finished: status === 'finished',
    result: '*', reason: '', kind: 'unfinished', points: null, plies: 0, faults: [], moves: engineMoves(debug, who),
    // The machine's load (1-minute average) when the game started and ended, when recorded.
    load: [meta.load_start, meta.load_end].filter(Boolean).map((l) => Number(l.split(' ')[0])),
  };
  const pgn = firstGame(read(dir, 'games.pgn'));
  let result = tag(pgn, 'Result');
  let reason = ((pgn.match(/\{([^{}]*)\}\s*(1-0|0-1|1\/2-1\/2|\*)\s*$/) || [])[1]) || '';
  // xboard saves no game in which no move was made: read the end from the debug log.
  const end = debug.match(/^GameEnds\(\d+, ((White|Black) wins [^,]*|[^,(]*[Dd]raw[^,]*), \d+\)$/m);
  if (!pgn && end) {
    reason = end[1];
    result = end[2] ? (end[2] === 'White' ? '1-0' : '0-1') : '1/2-1/2';
  }
  g.pgn = pgn;
  g.result = result || '*';
  g.reason = reason;
  if (pgn) {
    try {
      const chess = new Chess();
      chess.loadPgn(pgn.replace(/\{[^{}]*\}/g, ' '), { strict: false });
      g.plies = chess.history().length;
    } catch (e) {
      g.faults.push(`chess.js cannot replay the game: ${e.message}`);
    }
  }
  if (g.result === '1-0') g.points = white ? 1 : 0;
  else if (g.result === '0-1') g.points = white ? 0 : 1;
  else if (g.result === '1/2-1/2') g.points = 0.5;
  g.kind = g.points === null ? 'unfinished' : classify(reason);
  // A forfeit is the loser's. An engine crashed when it ended with an error status or a signal
  // of its own fault (tools/match/watch-engine.sh records the status), or when xboard saw it die.
  const lost = g.points === 0, won = g.points === 1;
  const statuses = (f) => read(dir, f).split('\n').filter(Boolean).map(Number);
  const crashed = (s) => (s >= 1 && s < 128) || [132, 133, 134, 135, 136, 139].includes(s);
  g.engineExit = statuses('engine.exit');
  g.opponentExit = statuses('opponent.exit');
  const diedRe = (w) => new RegExp(`${w === 'first :' ? 'first' : 'second'} chess program .*exited unexpectedly`);
  const allText = out + '\n' + debug;
  g.ourCrash = g.engineExit.some(crashed) || diedRe(who).test(allText) || (g.kind === 'crash' && lost);
  g.theirCrash = g.opponentExit.some(crashed) || diedRe(other).test(allText) || (g.kind === 'crash' && won);
  // A loss on time that follows a crash is counted as the crash.
  g.ourTimeLoss = g.kind === 'time' && lost && !g.ourCrash;
  g.theirTimeLoss = g.kind === 'time' && won && !g.theirCrash;
  g.ourIllegal = g.kind === 'illegal' && lost;
  g.theirIllegal = g.kind === 'illegal' && won;
  if (g.ourCrash) g.faults.push(`engine crashed (exit ${g.engineExit.join(', ') || '?'})`);
  if (g.theirCrash) g.faults.push(`opponent crashed (exit ${g.opponentExit.join(', ') || '?'})`);
  for (const line of debug.split('\n')) {
    if (line.includes(`<${who} `) && /Illegal move|Error|ERROR/.test(line)) g.faults.push(`engine: ${line.trim()}`);
    if (/illegal engine move|False illegal-move claim|False win claim|False draw claim/.test(line) && !/^(GameEnds|GE)\(|result /.test(line))
      g.faults.push(`xboard: ${line.trim()}`);
  }
  if (!g.finished) g.faults.push(`xboard: ${status}`);
  if (g.kind === 'other') g.faults.push(`unknown end: {${reason}}`);
  return g;
}

// The game folders of a gauntlet, in order.
function gameDirs(dir) {
  return fs.readdirSync(dir).filter((f) => /^game-\d+$/.test(f)).sort().map((f) => path.join(dir, f));
}

module.exports = { readGame, gameDirs, engineMoves, classify, read };
