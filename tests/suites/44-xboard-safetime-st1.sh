#!/usr/bin/env bash
# Pellandor as the README sets it up for xboard (-gui) against fairymax under xboard
# at one second per move (-st 0:01), two games with each colour, cut after 40 moves. Under -gui
# the engine keeps to its clock: it must never lose on time.
source "$(dirname "$0")/lib.sh"
source "$ROOT/tests/clients/common.sh"
need_pkg xboard xvfb xauth fairymax
need_node_modules
build_engine build
ENGINE="$ROOT/build/pellandor"
OUT="$ROOT/out/44-xboard-safetime-st1"
rm -rf "$OUT"
mkdir -p "$OUT"

start_games "$OUT" 300 "$ENGINE -gui" 4 -st 0:01 -adjudicateDrawMoves 40
wait
echo "== pellandor -gui - fairymax, xboard -st 0:01"
fail=0
report_games "$OUT" 4 --forfeits none || fail=1
echo "artifacts: $OUT/game*/games.pgn, debug.log, xboard.out"
exit "$fail"
