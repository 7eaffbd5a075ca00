#!/usr/bin/env node
// A UCI match runner with chess.js as the judge: engine A against engine B, each with its own UCI
// options, at a time per move or on a clock, several games at once.
//
//   node tools/match/levelmatch.js --out DIR --a "CMD" [--a-opt "NAME=VALUE"]... [--a-name NAME]
//        --b "CMD" [--b-opt ...] [--b-name NAME] (--movetime MS | --tc BASE[+INC] [--mps N])
//        [--games N] [--jobs N] [--seed N] [--plies N | --openings FILE] [--max-plies N]
//        [--margin MS] [--grace MS] [--quiet] [--report]
//
// Games 2k-1 and 2k play the same opening with colours swapped, A White in the odd ones. The
// openings are --plies random legal plies from the start (default 4, seeded by --seed and k),
// or line k of --openings FILE (a FEN, or moves from the start position in coordinates or SAN;
// blank lines and lines starting with # are skipped). In an engine's command line {seed} becomes
// the game's seed (--seed + k - 1) and {game} its number, e.g. "pellandor -bookseed {seed}".
// Every game starts fresh processes: uci, the setoption lines, isready, ucinewgame; then for each
// move "position startpos|fen FEN moves ..." and "go movetime MS" or "go wtime .. btime .. winc ..
// binc .. [movestogo N]" with clocks run here on the wall clock (BASE and INC in seconds); the
// clocks start after the opening plies, and --mps counts the moves from there.
// chess.js ends a game on mate, stalemate, threefold repetition, the fifty-move rule and
// insufficient material; --max-plies (default 600) adjudicates a draw. A side loses on an illegal
// or malformed bestmove, when its process ends, when its clock runs out (beyond --margin, default
// 0 ms), and at a time per move when no bestmove comes within movetime + --grace (default 1000 ms).
// At most 4 games run at once (--jobs, and tools/match/slots.js across tools). DIR keeps one
// record per game (games/NNN.json, so a run that was stopped goes on where it stopped), the
// engines' input and output (logs/NNN.log), all.pgn, moves.jsonl (the time of every move),
// summary.json and report.txt. --report only sums up DIR.
'use strict';
const fs = require('fs');
const path = require('path');
const readline = require('readline');
const os = require('os');
const { spawn } = require('child_process');
const { createRequire } = require('module');
const { takeSlot } = require('./slots');
const { eloSummary, fmtElo, quantiles, fmtRatio, jsonInf, los } = require('./stats');

const ROOT = path.resolve(__dirname, '../..');
const { Chess } = createRequire(path.join(ROOT, 'tests/clients/package.json'))('chess.js');
const { rng } = require(path.join(ROOT, 'tests/clients/uci-client'));

function parseArgs(argv) {
  const o = { a: null, b: null, aOpts: [], bOpts: [], games: 20, jobs: 4, seed: 1, plies: 4, maxPlies: 600,
              margin: 0, grace: 1000, quiet: false, report: false };
  const num = (v, name) => {
    const n = Number(v);
    if (!Number.isFinite(n)) throw new Error(`${name} needs a number, not ${v}`);
    return n;
  };
  for (let i = 0; i < argv.length; i++) {
    const k = argv[i];
    const v = () => {
      if (i + 1 >= argv.length) throw new Error(`${k} needs a value`);
      return argv[++i];
    };
    if (k === '--out') o.out = v();
    else if (k === '--a') o.a = v();
    else if (k === '--b') o.b = v();
    else if (k === '--a-opt') o.aOpts.push(v());
    else if (k === '--b-opt') o.bOpts.push(v());
    else if (k === '--a-name') o.aName = v();
    else if (k === '--b-name') o.bName = v();
    else if (k === '--movetime') o.movetime = num(v(), k);
    else if (k === '--tc') {
      const m = v().match(/^(\d+(?:\.\d+)?)(?:\+(\d+(?:\.\d+)?))?$/);
      if (!m) throw new Error('--tc takes BASE[+INC] in seconds, e.g. 30+1');
      o.base = Math.round(Number(m[1]) * 1000);
      o.inc = Math.round(Number(m[2] || 0) * 1000);
    } else if (k === '--mps') o.mps = num(v(), k);
    else if (k === '--games') o.games = num(v(), k);
    else if (k === '--jobs') o.jobs = num(v(), k);
    else if (k === '--seed') o.seed = num(v(), k);
    else if (k === '--plies') o.plies = num(v(), k);
    else if (k === '--openings') o.openings = v();
    else if (k === '--max-plies') o.maxPlies = num(v(), k);
    else if (k === '--margin') o.margin = num(v(), k);
    else if (k === '--grace') o.grace = num(v(), k);
    else if (k === '--quiet') o.quiet = true;
    else if (k === '--report') o.report = true;
    else throw new Error(`unknown argument ${k}`);
  }
  if (!o.out) throw new Error('--out DIR is needed');
  if (!o.report) {
    if (!o.a || !o.b) throw new Error('--a and --b (the engines\' command lines) are needed');
    if ((o.movetime === undefined) === (o.base === undefined)) throw new Error('give one of --movetime and --tc');
  }
  o.jobs = Math.max(1, Math.min(4, o.jobs));
  return o;
}


// The opening of pair k: { fen (null: the start position), moves (coordinates) }.
function opening(o, lines, k) {
  if (lines) {
    const line = lines[(k - 1) % lines.length];
    if (line.includes('/')) {
      new Chess(line);  // throws on an invalid FEN
      return { fen: line, moves: [] };
    }
    const c = new Chess();
    const moves = [];
    for (const w of line.split(/\s+/)) {
      if (/^\d+\.+$/.test(w)) continue;
      const m = /^[a-h][1-8][a-h][1-8][nbrq]?$/.test(w)
        ? c.move({ from: w.slice(0, 2), to: w.slice(2, 4), promotion: w[4] })
        : c.move(w.replace(/^\d+\.+/, ''), { strict: false });
      moves.push(m.lan);
    }
    return { fen: null, moves };
  }
  const rand = rng(o.seed * 1000003 + k);
  for (;;) {
    const c = new Chess();
    const moves = [];
    while (moves.length < o.plies && !c.isGameOver()) {
      const legal = c.moves({ verbose: true });
      moves.push(c.move(legal[Math.floor(rand() * legal.length)]).lan);
    }
    if (!c.isGameOver()) return { fen: null, moves };
  }
}

function splitCommand(cmd, vars) {
  return cmd.replace(/\{(\w+)\}/g, (all, name) => (name in vars ? String(vars[name]) : all)).split(/\s+/).filter(Boolean);
}

class Engine {
  constructor(argv, label, log) {
    this.label = label;
    this.log = log;
    this.lines = [];
    this.waiters = [];
    this.exited = null;
    this.proc = spawn(argv[0], argv.slice(1), { stdio: ['pipe', 'pipe', 'pipe'] });
    this.proc.on('error', (e) => { this.exited = `cannot start: ${e.message}`; this.wake(); });
    this.proc.stdin.on('error', () => {});
    readline.createInterface({ input: this.proc.stdout }).on('line', (l) => {
      this.log(`${this.label}> ${l}`);
      this.lines.push(l);
      this.wake();
    });
    readline.createInterface({ input: this.proc.stderr }).on('line', (l) => this.log(`${this.label}! ${l}`));
    this.proc.on('exit', (code, sig) => {
      this.exited = sig ? `signal ${sig}` : `status ${code}`;
      this.log(`${this.label} ended: ${this.exited}`);
      this.wake();
    });
  }

  wake() {
    for (const w of this.waiters.splice(0)) w();
  }

  send(s) {
    this.log(`${this.label}< ${s}`);
    if (!this.exited) this.proc.stdin.write(s + '\n');
  }

  // Resolves with { lines, at } up to and including the first line that matches re, at being
  // the time it arrived; rejects at the deadline (ms from now) or when the process ends.
  async until(re, ms) {
    const deadline = Date.now() + ms;
    const got = [];
    for (;;) {
      while (this.lines.length) {
        const l = this.lines.shift();
        got.push(l);
        if (re.test(l)) return { lines: got, at: performance.now() };
      }
      if (this.exited) throw Object.assign(new Error(`ended (${this.exited})`), { kind: 'crash' });
      const left = deadline - Date.now();
      if (left <= 0) throw Object.assign(new Error(`nothing matching ${re} within ${ms} ms`), { kind: 'timeout' });
      await new Promise((r) => {
        const timer = setTimeout(r, left);
        this.waiters.push(() => {
          clearTimeout(timer);
          r();
        });
      });
    }
  }

  quit() {
    this.send('quit');
    setTimeout(() => { if (!this.exited) this.proc.kill('SIGKILL'); }, 1000).unref();
  }
}

async function startEngine(argv, label, opts, log) {
  const e = new Engine(argv, label, log);
  e.send('uci');
  const hello = await e.until(/^uciok\s*$/, 10000);
  const named = hello.lines.find((l) => l.startsWith('id name '));
  e.name = named ? named.slice(8).trim() : argv[0];
  for (const opt of opts) {
    const i = opt.indexOf('=');
    e.send(i < 0 ? `setoption name ${opt}` : `setoption name ${opt.slice(0, i)} value ${opt.slice(i + 1)}`);
  }
  e.send('isready');
  await e.until(/^readyok\s*$/, 10000);
  e.send('ucinewgame');
  e.send('isready');
  await e.until(/^readyok\s*$/, 10000);
  return e;
}

const PLAIN = /^[a-h][1-8][a-h][1-8][nbrq]?$/;

// Plays game i; resolves with its record.
async function playGame(o, i, lines) {
  const k = Math.ceil(i / 2);
  const aWhite = i % 2 === 1;
  const open = opening(o, lines, k);
  const vars = { seed: o.seed + k - 1, game: i };
  const logLines = [];
  const t00 = performance.now();
  const log = (s) => logLines.push(`${(performance.now() - t00).toFixed(0)} ${s}`);
  const rec = { game: i, pair: k, seed: vars.seed, aWhite, opening: open, moves: [], times: [], result: '*',
                reason: '', kind: '', loser: null, load: [os.loadavg()[0]] };
  const sides = {};
  const finish = (result, kind, reason, loserColour) => {
    rec.result = result;
    rec.kind = kind;
    rec.reason = reason;
    rec.loser = loserColour ? ((loserColour === 'w') === aWhite ? 'a' : 'b') : null;
  };
  try {
    for (const [who, cmd, opts] of [['a', o.a, o.aOpts], ['b', o.b, o.bOpts]]) {
      const colour = (who === 'a') === aWhite ? 'w' : 'b';
      try {
        sides[colour] = await startEngine(splitCommand(cmd, vars), who.toUpperCase(), opts, log);
        sides[colour].who = who;
      } catch (e) {
        finish(colour === 'w' ? '0-1' : '1-0', 'crash', `${who.toUpperCase()} did not start: ${e.message}`, colour);
        return rec;
      }
    }
    rec.names = { a: o.aName || (aWhite ? sides.w : sides.b).name, b: o.bName || (aWhite ? sides.b : sides.w).name };
    const chess = open.fen ? new Chess(open.fen) : new Chess();
    for (const m of open.moves) chess.move({ from: m.slice(0, 2), to: m.slice(2, 4), promotion: m[4] });
    const played = [...open.moves];
    const clock = { w: o.base, b: o.base };
    const moved = { w: 0, b: 0 };
    const other = (c) => (c === 'w' ? 'b' : 'w');
    while (!rec.kind) {
      const side = chess.turn();
      const e = sides[side];
      let go;
      if (o.movetime !== undefined) go = `go movetime ${o.movetime}`;
      else {
        go = `go wtime ${Math.max(0, Math.round(clock.w))} btime ${Math.max(0, Math.round(clock.b))} winc ${o.inc} binc ${o.inc}`;
        if (o.mps) go += ` movestogo ${o.mps - (moved[side] % o.mps)}`;
      }
      e.send(`position ${open.fen ? 'fen ' + open.fen : 'startpos'}${played.length ? ' moves ' + played.join(' ') : ''}`);
      const t0 = performance.now();
      e.send(go);
      const limit = o.movetime !== undefined ? o.movetime + o.grace : clock[side] + o.margin;
      let answer;
      try {
        answer = await e.until(/^bestmove\b/, Math.max(1, limit) + 20);
      } catch (err) {
        const used = performance.now() - t0;
        rec.times.push({ who: e.who, side, ply: played.length, used, movetime: o.movetime ?? null,
                         clock: o.movetime === undefined ? clock[side] : null, move: null });
        if (err.kind === 'crash') finish(side === 'w' ? '0-1' : '1-0', 'crash', `${e.who.toUpperCase()} ${err.message}`, side);
        else if (o.movetime !== undefined)
          finish(side === 'w' ? '0-1' : '1-0', 'no move', `${e.who.toUpperCase()} gave no move within ${limit} ms`, side);
        else finish(side === 'w' ? '0-1' : '1-0', 'time', `${e.who.toUpperCase()} lost on time`, side);
        break;
      }
      const used = answer.at - t0;
      const info = answer.lines.filter((l) => /^info .*\bdepth \d+/.test(l)).pop();
      const depth = info ? Number(info.match(/\bdepth (\d+)/)[1]) : null;
      const best = (answer.lines[answer.lines.length - 1].split(/\s+/)[1] || '').trim();
      rec.times.push({ who: e.who, side, ply: played.length, used, movetime: o.movetime ?? null,
                       clock: o.movetime === undefined ? clock[side] : null, depth, move: best });
      if (o.movetime === undefined) {
        if (used > clock[side] + o.margin) {
          finish(side === 'w' ? '0-1' : '1-0', 'time', `${e.who.toUpperCase()} lost on time (${used.toFixed(0)} ms used, ` +
                 `${clock[side].toFixed(0)} ms left)`, side);
          break;
        }
        clock[side] += o.inc - used;
        moved[side]++;
        if (o.mps && moved[side] % o.mps === 0) clock[side] += o.base;
      }
      let mv = null;
      if (PLAIN.test(best)) {
        try {
          mv = chess.move({ from: best.slice(0, 2), to: best.slice(2, 4), promotion: best[4] });
        } catch (err) {
          mv = null;
        }
      }
      if (!mv) {
        finish(side === 'w' ? '0-1' : '1-0', 'illegal', `${e.who.toUpperCase()} played ${best || '(nothing)'}, not a legal move ` +
               `in ${chess.fen()}`, side);
        break;
      }
      played.push(mv.lan);
      rec.moves.push(mv.lan);
      if (chess.isCheckmate()) finish(side === 'w' ? '1-0' : '0-1', 'mate', `${side === 'w' ? 'White' : 'Black'} mates`, other(side));
      else if (chess.isStalemate()) finish('1/2-1/2', 'stalemate', 'stalemate');
      else if (chess.isThreefoldRepetition()) finish('1/2-1/2', 'repetition', 'threefold repetition');
      else if (chess.isDrawByFiftyMoves()) finish('1/2-1/2', '50 moves', 'fifty-move rule');
      else if (chess.isInsufficientMaterial()) finish('1/2-1/2', 'material', 'insufficient material');
      else if (played.length >= o.maxPlies) finish('1/2-1/2', 'move limit', `adjudicated after ${o.maxPlies} plies`);
    }
  } finally {
    for (const e of Object.values(sides)) e.quit();
    rec.log = logLines;
    rec.load.push(os.loadavg()[0]);
  }
  return rec;
}

function pgnOf(o, rec) {
  const c = rec.opening.fen ? new Chess(rec.opening.fen) : new Chess();
  const names = rec.names || { a: o.aName || 'A', b: o.bName || 'B' };
  for (const m of [...rec.opening.moves, ...rec.moves]) c.move({ from: m.slice(0, 2), to: m.slice(2, 4), promotion: m[4] });
  c.setHeader('Event', 'levelmatch');
  c.setHeader('Round', String(rec.game));
  c.setHeader('White', rec.aWhite ? names.a : names.b);
  c.setHeader('Black', rec.aWhite ? names.b : names.a);
  c.setHeader('Result', rec.result);
  c.setHeader('Termination', rec.reason);
  c.setHeader('TimeControl', o.movetime !== undefined ? `movetime ${o.movetime} ms` : `${o.base / 1000}+${o.inc / 1000}` +
              (o.mps ? ` / ${o.mps} moves` : ''));
  return c.pgn();
}

function points(rec) {
  if (rec.result === '1/2-1/2') return 0.5;
  if (rec.result === '1-0') return rec.aWhite ? 1 : 0;
  if (rec.result === '0-1') return rec.aWhite ? 0 : 1;
  return null;
}

// Time use of one engine: used/movetime at a time per move; used/clock left on a clock.
function timeUse(o, recs, who) {
  const t = recs.flatMap((r) => r.times.filter((x) => x.who === who && x.move));
  const depth = quantiles(t.map((x) => x.depth));
  if (o.movetime !== undefined) {
    const over = t.filter((x) => x.used > x.movetime);
    return `used/movetime ${fmtRatio(quantiles(t.map((x) => x.used / x.movetime)))}; over the movetime ${over.length}` +
           (over.length ? ` (most by ${Math.max(...over.map((x) => x.used - x.movetime)).toFixed(0)} ms)` : '') +
           `; depth median ${depth.n ? depth.median : '-'}`;
  }
  const left = t.map((x) => x.clock - x.used);
  return `used ${fmtRatio(quantiles(t.map((x) => x.used / 1000)), 3, 's')}; used/clock left ` +
         `${fmtRatio(quantiles(t.map((x) => x.used / x.clock)), 3)}; least clock left after a move ` +
         `${left.length ? (Math.min(...left) / 1000).toFixed(3) + ' s' : '-'}; depth median ${depth.n ? depth.median : '-'}`;
}

function report(o, recs) {
  const out = [];
  const say = (s) => out.push(s);
  const scored = recs.filter((r) => points(r) !== null);
  const w = scored.filter((r) => points(r) === 1).length;
  const d = scored.filter((r) => points(r) === 0.5).length;
  const l = scored.filter((r) => points(r) === 0).length;
  const e = eloSummary(w, d, l);
  const ends = {};
  for (const r of scored) ends[r.kind] = (ends[r.kind] || 0) + 1;
  const forfeit = (who, kinds) => scored.filter((r) => r.loser === who && kinds.includes(r.kind)).length;
  const names = (recs.find((r) => r.names) || {}).names || { a: 'A', b: 'B' };
  const asWhite = scored.filter((r) => r.aWhite);
  const asBlack = scored.filter((r) => !r.aWhite);
  const sum = (rs) => rs.reduce((a, r) => a + points(r), 0);
  if (!o.quiet) {
    for (const r of recs) {
      say(`game ${r.game} (${r.aWhite ? 'A White' : 'A Black'}, opening ${r.pair}): ${r.result} {${r.reason}} ` +
          `${r.opening.moves.length + r.moves.length} plies`);
    }
  }
  say(`A: ${names.a} [${o.a}${o.aOpts.length ? '; ' + o.aOpts.join(', ') : ''}]`);
  say(`B: ${names.b} [${o.b}${o.bOpts.length ? '; ' + o.bOpts.join(', ') : ''}]`);
  say(`time: ${o.movetime !== undefined ? `go movetime ${o.movetime}` : `${o.base / 1000} s + ${o.inc / 1000} s` +
      (o.mps ? `, ${o.mps} moves per period` : '')}; openings: ${o.openings || `${o.plies} random plies`}, seed ${o.seed}`);
  say(`games: ${recs.length}, ${scored.length} with a result`);
  say(`score of A: +${w} =${d} -${l}, ${(e.score * 100).toFixed(1)} % (as White ${sum(asWhite)}/${asWhite.length}, as Black ` +
      `${sum(asBlack)}/${asBlack.length}); Elo ${fmtElo(e)} (95 %, trinomial standard error); LOS ${(los(w, l) * 100).toFixed(1)} %`);
  say(`ends: ${Object.keys(ends).sort().map((x) => `${x} ${ends[x]}`).join(', ')}`);
  for (const who of ['a', 'b']) {
    say(`${who.toUpperCase()} forfeits: on time ${forfeit(who, ['time'])}, no move ${forfeit(who, ['no move'])}, illegal move ` +
        `${forfeit(who, ['illegal'])}, crash ${forfeit(who, ['crash'])}`);
  }
  for (const who of ['a', 'b']) say(`${who.toUpperCase()} time use: ${timeUse(o, recs, who)}`);
  const load = quantiles(recs.flatMap((r) => r.load || []));
  if (load.n) say(`machine load (1-minute average at the start and end of each game): median ${load.median.toFixed(1)}, ` +
                  `${load.min.toFixed(1)} to ${load.max.toFixed(1)}`);
  const summary = {
    games: recs.length, scored: scored.length, win: w, draw: d, loss: l, ...e, los: los(w, l), ends,
    unfinished: recs.length - scored.length,
    forfeits: {
      timeLoss: forfeit('a', ['time', 'no move']), illegal: forfeit('a', ['illegal']), crash: forfeit('a', ['crash']),
      opponentTimeLoss: forfeit('b', ['time', 'no move']), opponentIllegal: forfeit('b', ['illegal']),
      opponentCrash: forfeit('b', ['crash']),
    },
    names, options: { a: o.a, aOpts: o.aOpts, b: o.b, bOpts: o.bOpts, movetime: o.movetime, base: o.base, inc: o.inc, mps: o.mps },
  };
  return { text: out.join('\n'), summary };
}

function loadRecords(o) {
  const dir = path.join(o.out, 'games');
  if (!fs.existsSync(dir)) return [];
  return fs.readdirSync(dir).filter((f) => /^\d+\.json$/.test(f)).sort()
    .map((f) => JSON.parse(fs.readFileSync(path.join(dir, f), 'utf8')));
}

async function main() {
  const o = parseArgs(process.argv.slice(2));
  const optsFile = path.join(o.out, 'options.json');
  if (o.report) Object.assign(o, JSON.parse(fs.readFileSync(optsFile, 'utf8')), { report: true, quiet: o.quiet });
  fs.mkdirSync(path.join(o.out, 'games'), { recursive: true });
  fs.mkdirSync(path.join(o.out, 'logs'), { recursive: true });
  if (!o.report) {
    const lines = o.openings ? fs.readFileSync(o.openings, 'utf8').split('\n').map((s) => s.trim())
      .filter((s) => s && !s.startsWith('#')) : null;
    if (lines && !lines.length) throw new Error(`no opening in ${o.openings}`);
    for (let k = 1; k <= Math.ceil(o.games / 2); k++) opening(o, lines, k);  // fail early on a bad line
    fs.writeFileSync(optsFile, JSON.stringify({ ...o, quiet: undefined, report: undefined }, null, 1) + '\n');
    const done = new Set(loadRecords(o).map((r) => r.game));
    const todo = [];
    for (let i = 1; i <= o.games; i++) if (!done.has(i)) todo.push(i);
    const worker = async () => {
      while (todo.length) {
        const i = todo.shift();
        const release = await takeSlot();
        let rec;
        try {
          rec = await playGame(o, i, lines);
        } finally {
          release();
        }
        const name = String(i).padStart(3, '0');
        fs.writeFileSync(path.join(o.out, 'logs', `${name}.log`), rec.log.join('\n') + '\n');
        delete rec.log;
        fs.writeFileSync(path.join(o.out, 'games', `${name}.json`), JSON.stringify(rec) + '\n');
        if (!o.quiet) console.error(`game ${i}: ${rec.result} {${rec.reason}}`);
      }
    };
    await Promise.all(Array.from({ length: o.jobs }, worker));
  }
  const recs = loadRecords(o).filter((r) => r.game <= o.games || o.report);
  fs.writeFileSync(path.join(o.out, 'all.pgn'), recs.map((r) => pgnOf(o, r) + '\n').join('\n'));
  fs.writeFileSync(path.join(o.out, 'moves.jsonl'),
                   recs.flatMap((r) => r.times.map((t) => JSON.stringify({ game: r.game, ...t }))).join('\n') + '\n');
  const { text, summary } = report(o, recs);
  fs.writeFileSync(path.join(o.out, 'summary.json'), JSON.stringify(summary, jsonInf, 1) + '\n');
  fs.writeFileSync(path.join(o.out, 'report.txt'), text + '\n');
  console.log(text);
}

main().catch((e) => {
  console.error(`levelmatch: ${e.message}`);
  process.exit(2);
});
