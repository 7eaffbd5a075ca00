#!/usr/bin/env bash
# Runs one headless xboard match and keeps its PGN, debug log and output in DIR.
#
#   xboard-match.sh DIR SECONDS XBOARD-ARGS...
#
# xboard runs under xvfb-run with a wall-clock limit. It always reads the user's ~/.xboardrc
# (found through the password database, whatever HOME says) and by default saves its options
# there on exit: the options that change how a game is played are given here explicitly (the
# caller's arguments come later and win), and nothing is saved. xboard 4.9.1 in -noGUI mode does
# not always exit after its match, so it is stopped once it has printed the final score.
# Exit status: 0 match finished, 2 limit reached first (a hang), 1 xboard or Xvfb failed.
set -u
export PATH="$PATH:/usr/games"  # xboard finds polyglot (for -fUCI) there

if [ "${1:-}" = "--inner" ]; then
  shift
  dir=$1 limit=$2
  shift 2
  timeout -k 5 "$limit" /usr/games/xboard -noGUI -saveSettingsOnExit false -autoCallFlag true \
    -ponderNextMove false -matchPause 200 -usePolyglotBook false -adjudicateDrawMoves 0 \
    -adjudicateLossThreshold 0 -testClaims true -checkMates true -materialDraws true -trivialDraws false \
    -ruleMoves 51 -repeatsToDraw 6 -fd "$dir" -sd "$dir" -sgf "$dir/games.pgn" -debug \
    -nameOfDebugFile "$dir/debug.log" "$@" > "$dir/xboard.out" 2>&1 &
  pid=$!
  while kill -0 "$pid" 2> /dev/null; do
    if grep -q 'final score' "$dir/xboard.out"; then
      sleep 1  # let the last game's PGN be written
      echo finished > "$dir/status"
      kill -TERM "$pid" 2> /dev/null
      break
    fi
    sleep 0.3
  done
  wait "$pid"
  rc=$?
  [ -f "$dir/status" ] && exit 0
  [ "$rc" -eq 124 ] && { echo "timed out" > "$dir/status"; exit 2; }
  echo "xboard exited with status $rc" > "$dir/status"
  exit 1
fi

dir=$1 limit=$2
shift 2
mkdir -p "$dir"
rm -f "$dir/games.pgn" "$dir/debug.log" "$dir/xboard.out" "$dir/status"
# xvfb-run -a picks the first free display; two started at the same instant can pick the same
# one, and the loser fails at once: try again a little later.
for attempt in 1 2 3 4 5; do
  xvfb-run -a "$0" --inner "$dir" "$limit" "$@" > "$dir/xvfb.out" 2>&1
  rc=$?
  [ -f "$dir/status" ] && exit "$rc"
  sleep "$((attempt + RANDOM % 3))"
done
echo "Xvfb did not start: $(tail -n 3 "$dir/xvfb.out")" > "$dir/status"
exit 1
