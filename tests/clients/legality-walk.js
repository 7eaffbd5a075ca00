#!/usr/bin/env node
// Random games fed to Pellandor through force-mode usermove; at every ply the engine's
// showmoves list is compared with chess.js's legal moves.
//
//   node legality-walk.js ENGINE [--seed N] [--games N] [--plies N] [--min-promotions N]
//                         [--min-en-passant N] [--min-castles N] [--min-positions N]
//
// The choice of move is seeded and biased toward promotions, en passant captures, castling and
// two-square pawn advances next to an enemy pawn, so that those cases come up often.
'use strict';
const { spawnSync } = require('child_process');
const { Chess } = require('chess.js');
const { rng } = require('./uci-client');

function parseArgs(argv) {
  const opts = { seed: 20261222, games: 60, plies: 160, minPromotions: 50, minEnPassant: 50,
                 minCastles: 50, minPositions: 3000 };
  const names = { '--seed': 'seed', '--games': 'games', '--plies': 'plies',
                  '--min-promotions': 'minPromotions', '--min-en-passant': 'minEnPassant',
                  '--min-castles': 'minCastles', '--min-positions': 'minPositions' };
  opts.engine = argv[0];
  for (let i = 1; i < argv.length; i += 2) {
    if (!(argv[i] in names)) throw new Error(`unknown argument ${argv[i]}`);
    opts[names[argv[i]]] = Number(argv[i + 1]);
  }
  if (!opts.engine) throw new Error('usage: legality-walk.js ENGINE [options]');
  return opts;
}


// The engine writes moves as e2-e4, e4xd5, O-O, O-O-O, e7-e8q, e7xd8q.
function engineText(m) {
  if (m.flags.includes('k')) return 'O-O';
  if (m.flags.includes('q')) return 'O-O-O';
  const sep = m.flags.includes('c') || m.flags.includes('e') ? 'x' : '-';
  return m.from + sep + m.to + (m.promotion || '');
}

function userText(m) { return m.from + m.to + (m.promotion || ''); }

function enemyPawnBeside(chess, m) {
  const file = m.to.charCodeAt(0);
  for (const d of [-1, 1]) {
    const f = file + d;
    if (f < 97 || f > 104) continue;
    const p = chess.get(String.fromCharCode(f) + m.to[1]);
    if (p && p.type === 'p' && p.color !== m.color) return true;
  }
  return false;
}

function weight(chess, m) {
  if (m.promotion) return 40;
  if (m.flags.includes('e')) return 80;
  if (m.flags.includes('k') || m.flags.includes('q')) return 150;
  if (m.flags.includes('b')) return enemyPawnBeside(chess, m) ? 80 : 4;
  if (m.piece === 'p') return 4;
  // Clear the back rank and keep king and rooks at home, so that castling gets its chance.
  const home = m.color === 'w' ? '1' : '8';
  if ('nbq'.includes(m.piece) && m.from[1] === home) return 8;
  if ((m.piece === 'k' || m.piece === 'r') && !m.flags.includes('c')) return 0.3;
  if (m.flags.includes('c')) return 2;
  return 1;
}

function pick(chess, moves, rand) {
  const w = moves.map((m) => weight(chess, m));
  let r = rand() * w.reduce((a, b) => a + b, 0);
  for (let i = 0; i < moves.length; i++) {
    r -= w[i];
    if (r < 0) return moves[i];
  }
  return moves[moves.length - 1];
}

// Splits the engine's output into the blocks printed by showmoves, in order.
function showmovesBlocks(stdout) {
  const blocks = [];
  let cur = null;
  for (const line of stdout.split('\n')) {
    if (line === 'Legal moves:') { cur = []; blocks.push(cur); continue; }
    if (cur === null) continue;
    if (line.startsWith('user has moved:') || line === '') { cur = null; continue; }
    cur.push(line);
  }
  return blocks;
}

function main() {
  const opts = parseArgs(process.argv.slice(2));
  const rand = rng(opts.seed);
  const seen = { positions: 0, games: 0, promotions: 0, underpromotions: 0, promotionCaptures: 0,
                 enPassant: 0, castleShort: 0, castleLong: 0, checks: 0, mates: 0, stalemates: 0 };
  let mismatches = 0;
  let failures = 0;

  for (let g = 0; g < opts.games; g++) {
    const chess = new Chess();
    const played = [];
    const expected = [];
    for (let ply = 0; ply <= opts.plies; ply++) {
      const moves = chess.moves({ verbose: true });
      expected.push({ fen: chess.fen(), texts: moves.map(engineText).sort() });
      if (chess.inCheck()) seen.checks++;
      if (moves.length === 0) {
        if (chess.isCheckmate()) seen.mates++; else seen.stalemates++;
        break;
      }
      if (ply === opts.plies) break;
      const m = pick(chess, moves, rand);
      if (m.promotion) {
        seen.promotions++;
        if (m.promotion !== 'q') seen.underpromotions++;
        if (m.flags.includes('c')) seen.promotionCaptures++;
      }
      if (m.flags.includes('e')) seen.enPassant++;
      if (m.flags.includes('k')) seen.castleShort++;
      if (m.flags.includes('q')) seen.castleLong++;
      chess.move({ from: m.from, to: m.to, promotion: m.promotion });
      played.push(userText(m));
    }

    const input = ['xboard', 'force', 'new'];
    for (let i = 0; i <= played.length; i++) {
      input.push('showmoves');
      if (i < played.length) input.push('usermove ' + played[i]);
    }
    input.push('quit');
    const run = spawnSync(opts.engine, [], { input: input.join('\n') + '\n', encoding: 'utf8',
                                              timeout: 60000, maxBuffer: 256 * 1024 * 1024 });
    seen.games++;
    const repro = `game ${g}: printf 'xboard\\nforce\\nnew\\n%s\\nshowmoves\\n' | ${opts.engine}`;
    if (run.error || run.status !== 0) {
      console.log(`FAIL ${repro}\n  engine ended badly: ${run.error || 'status ' + run.status + ' signal ' + run.signal}`);
      failures++;
      continue;
    }
    const bad = run.stdout.split('\n').filter((l) => /^Illegal move|ERROR|Erreur/.test(l));
    if (bad.length) {
      console.log(`FAIL ${repro}\n  engine complained: ${bad.slice(0, 3).join(' | ')}`);
      failures++;
    }
    const blocks = showmovesBlocks(run.stdout);
    if (blocks.length !== expected.length) {
      console.log(`FAIL game ${g}: ${blocks.length} showmoves lists for ${expected.length} positions`);
      failures++;
      continue;
    }
    for (let i = 0; i < blocks.length; i++) {
      seen.positions++;
      const got = blocks[i].slice().sort();
      const want = expected[i].texts;
      if (got.join(' ') === want.join(' ')) continue;
      mismatches++;
      if (mismatches <= 10) {
        const extra = got.filter((t) => !want.includes(t));
        const missing = want.filter((t) => !got.includes(t));
        const moves = played.slice(0, i).map((t) => 'usermove ' + t).join('\\n');
        console.log(`MISMATCH game ${g} ply ${i} fen ${expected[i].fen}\n  engine only: ${extra.join(' ') || '-'}` +
                    `\n  chess.js only: ${missing.join(' ') || '-'}` +
                    `\n  reproduce: printf 'xboard\\nforce\\nnew\\n${moves}\\nshowmoves\\nquit\\n' | ${opts.engine}`);
      }
    }
  }

  console.log(`seed ${opts.seed}: ${seen.games} games, ${seen.positions} positions compared, ${mismatches} mismatches, ` +
              `${failures} engine failures`);
  console.log(`seen: promotions ${seen.promotions} (under-promotions ${seen.underpromotions}, with capture ` +
              `${seen.promotionCaptures}), en passant ${seen.enPassant}, O-O ${seen.castleShort}, O-O-O ${seen.castleLong}, ` +
              `positions in check ${seen.checks}, checkmates ${seen.mates}, stalemates ${seen.stalemates}`);
  const short = [];
  if (seen.positions < opts.minPositions) short.push(`positions ${seen.positions} < ${opts.minPositions}`);
  if (seen.promotions < opts.minPromotions) short.push(`promotions ${seen.promotions} < ${opts.minPromotions}`);
  if (seen.enPassant < opts.minEnPassant) short.push(`en passant ${seen.enPassant} < ${opts.minEnPassant}`);
  if (seen.castleShort + seen.castleLong < opts.minCastles)
    short.push(`castles ${seen.castleShort + seen.castleLong} < ${opts.minCastles}`);
  if (seen.castleShort === 0 || seen.castleLong === 0) short.push('both castling sides must occur');
  if (seen.underpromotions === 0 || seen.promotionCaptures === 0) short.push('under-promotion and capturing promotion must occur');
  if (seen.checks === 0) short.push('no position in check');
  if (short.length) console.log(`FAIL too few cases: ${short.join('; ')}`);
  process.exit(mismatches === 0 && failures === 0 && short.length === 0 ? 0 : 1);
}

main();
