#!/usr/bin/env bash
# Debian's xboard in match mode, headless, plays Pellandor (default settings) against Debian's
# fairymax at one second per move, two games with each colour. Every game is replayed with
# chess.js; any illegal move, protocol error, false claim or crash fails the suite.
#
# Losses on time: by default the engine stops starting new passes after an eighth of its
# allowance but lets a started pass finish, so at one second per move it often overruns and
# loses on time. Such a loss is accepted only when the debug log shows the engine searching for
# that move when it was flagged and the engine, given the same moves and "st 1", answers with a
# legal move within 60 s: a slow pass, not a hang, a crash or a lost move.
source "$(dirname "$0")/lib.sh"
source "$ROOT/tests/clients/common.sh"
need_pkg xboard xvfb xauth fairymax
need_node_modules
build_engine build
ENGINE="$ROOT/build/pellandor"
OUT="$ROOT/out/40-xboard-fairymax"
rm -rf "$OUT"
mkdir -p "$OUT"

start_games "$OUT" 300 "$ENGINE" 4 -st 0:01 -adjudicateDrawMoves 50
wait
echo "== Pellandor (default settings) - fairymax, xboard -st 0:01"
fail=0
report_games "$OUT" 4 --forfeits overrun "$ENGINE" "st 1" || fail=1
echo "artifacts: $OUT/game*/games.pgn, debug.log, xboard.out"
exit "$fail"
