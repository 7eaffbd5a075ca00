#!/usr/bin/env node
// Writes seeded random engine sessions, NAME.in with NAME.args, for comparing two builds of the
// engine on input that no transcript shows: a new game or a set-up reached by random legal
// moves (chess.js), user moves in force mode with the move lists, fixed-time searches ("st 0",
// whose node counts are exact), the book with or without a seed, and UCI commands.
//
// Usage: node random-sessions.cjs CHESSJS_DIR OUT_DIR COUNT SEED
'use strict';
const fs = require('fs');
const path = require('path');

const [chessDir, outDir, countText, seedText] = process.argv.slice(2);
const { Chess } = require(path.resolve(chessDir));
const count = Number(countText);
let state = Number(seedText) >>> 0;
// A 32-bit linear congruential generator, read from its high bits.
const pick = (n) => {
  state = (Math.imul(state, 1103515245) + 12345) >>> 0;
  return (state >>> 16) % n;
};

fs.mkdirSync(outDir, { recursive: true });
for (let s = 0; s < count; s++) {
  const args = [];
  if (pick(2)) {
    args.push('-book', 'x');
    if (pick(2)) args.push('-bookseed', String(pick(1000000)));
  }
  if (pick(3) === 0) args.push('-stdmoves');
  const lines = ['st 0', 'force'];
  if (pick(4) === 0) lines.push('nopost');
  const game = new Chess();
  if (pick(3) === 0) {
    const plies = 4 + pick(30);
    for (let i = 0; i < plies && !game.isGameOver(); i++) {
      const moves = game.moves({ verbose: true });
      game.move(moves[pick(moves.length)]);
    }
    lines.push('setboard ' + game.fen());
    if (pick(2)) lines.push('show');
  } else {
    lines.push('new');
  }
  const plies = 1 + pick(14);
  for (let i = 0; i < plies && !game.isGameOver(); i++) {
    const moves = game.moves({ verbose: true });
    const m = moves[pick(moves.length)];
    game.move(m);
    lines.push('usermove ' + m.from + m.to + (m.promotion || ''));
    if (pick(5) === 0) lines.push('showmoves');
  }
  lines.push('go');
  if (pick(3) === 0) lines.push('uci', 'position startpos moves e2e4 e7e5', 'show', 'isready');
  lines.push('quit');
  fs.writeFileSync(path.join(outDir, `session${s}.in`), lines.join('\n') + '\n');
  fs.writeFileSync(path.join(outDir, `session${s}.args`), args.map((a) => a + '\n').join(''));
}
