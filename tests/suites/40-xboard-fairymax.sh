#!/usr/bin/env bash
# Debian's xboard in match mode, headless, plays Pellandor against Debian's fairymax in one-game
# matches, Pellandor White in the odd games and Black in the even ones, under the settings of the
# table below. Every game is replayed with chess.js; any illegal move, protocol error, false claim
# or crash fails the suite, and so does a loss on time that the row does not accept.
#
# default: the engine without switches at one second per move. It stops starting new passes after
#   an eighth of its allowance but lets a started pass finish, so it often overruns and loses on
#   time. Such a loss is accepted only when the debug log shows the engine searching for that move
#   when it was flagged and the engine, given the same moves and "st 1", answers with a legal move
#   within 60 s: a slow pass, not a hang, a crash or a lost move (match-report.js --forfeits overrun).
# gui-tc10, gui-st1: the engine as the README sets it up for xboard (-gui, with its -safetime) at
#   10 s + 1 s per move (a shorter form of 30 s + 1 s that keeps its point: the clock runs low when
#   the engine overspends) and at one second per move. It must never lose on time.
# gui-pond: gui-tc10 with pondering on for both engines (xboard's hard): the same, while the
#   engine thinks on fairymax's time; its ponder hits show in the debug log.
source "$(dirname "$0")/lib.sh"
source "$ROOT/tests/clients/common.sh"
need_pkg xboard xvfb xauth fairymax
need_node_modules
build_engine build
ENGINE="$ROOT/build/pellandor"
OUT="$ROOT/out/40-xboard-fairymax"
rm -rf "$OUT"
mkdir -p "$OUT"

# Each row: its name, the games, the engine's switches (a comma list, or - for none), the losses
# on time accepted (none, or overrun:SETUP with the replay's commands as a comma list), then
# xboard's time control and adjudication (-adjudicateDrawMoves N cuts a game after N moves).
ROWS=$(cat << 'TABLE'
default   4  -     overrun:st,1  -st 0:01 -adjudicateDrawMoves 50
gui-tc10  2  -gui  none          -tc 0:10 -inc 1 -adjudicateDrawMoves 40
gui-st1   4  -gui  none          -st 0:01 -adjudicateDrawMoves 40
gui-pond  2  -gui  none          -tc 0:10 -inc 1 -ponderNextMove true -adjudicateDrawMoves 40
TABLE
)

engine_command() {
  local switches=${1//,/ }
  [ "$switches" = - ] && switches=""
  echo "$ENGINE${switches:+ $switches}"
}

# Every game of every row first, as match slots come free; the reports once all have ended.
while read -r name games switches forfeits xboard_args; do
  start_games "$OUT/$name" 300 "$(engine_command "$switches")" "$games" $xboard_args < /dev/null
done <<< "$ROWS"
wait

fail=0
while read -r name games switches forfeits xboard_args; do
  echo "== $name: $(engine_command "$switches" | sed "s|^$ROOT/||") - fairymax, xboard $xboard_args"
  if [ "$forfeits" = none ]; then
    report_games "$OUT/$name" "$games" --forfeits none || fail=1
  else
    setup=${forfeits#overrun:}
    report_games "$OUT/$name" "$games" --forfeits overrun "$ENGINE" "${setup//,/ }" || fail=1
  fi
done <<< "$ROWS"
echo "artifacts: $OUT/*/game*/games.pgn, debug.log, xboard.out"
exit "$fail"
