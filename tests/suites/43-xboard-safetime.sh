#!/usr/bin/env bash
# Pellandor as the README sets it up for xboard (-gui) against fairymax under xboard
# at 10 s + 1 s per move (-tc 0:10 -inc 1, a shorter form of 30 s + 1 s that keeps its point: the
# clock runs low when the engine overspends), one game with each colour, cut after 40 moves. With
# -gui (its -safetime) the engine must never lose on time.
source "$(dirname "$0")/lib.sh"
source "$ROOT/tests/clients/common.sh"
need_pkg xboard xvfb xauth fairymax
need_node_modules
build_engine build
ENGINE="$ROOT/build/pellandor"
OUT="$ROOT/out/43-xboard-safetime"
rm -rf "$OUT"
mkdir -p "$OUT"

start_games "$OUT" 300 "$ENGINE -gui" 2 -tc 0:10 -inc 1 -adjudicateDrawMoves 40
wait
echo "== pellandor -gui - fairymax, xboard -tc 0:10 -inc 1"
fail=0
report_games "$OUT" 2 --forfeits none || fail=1
echo "artifacts: $OUT/game*/games.pgn, debug.log, xboard.out"
exit "$fail"
