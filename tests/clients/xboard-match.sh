#!/usr/bin/env bash
# Runs one headless xboard match and keeps its PGN, debug log, output and settings in DIR.
#
#   xboard-match.sh DIR SECONDS XBOARD-ARGS...
#
# xboard runs under xvfb-run with a wall-clock limit. It always reads the user's ~/.xboardrc
# (found through the password database, whatever HOME says; /etc/xboard/xboard.conf names it)
# before its command line. So the match gets a settings file of its own, DIR/xboardrc, read
# after the user's and named as the one to save into: the options that change how a match is
# played, ended and recorded are set there (the caller's arguments come later and win), and
# nothing is saved. With -popupExitMessage false xboard exits once it has printed the final
# score; xboard 4.9.1 in -noGUI mode does not always do so, so it is stopped then.
# Exit status: 0 match finished, 2 limit reached first (a hang), 1 xboard or Xvfb failed.
set -u
export PATH="$PATH:/usr/games"  # xboard finds polyglot (for -fUCI) there

if [ "${1:-}" = "--inner" ]; then
  shift
  dir=$1 limit=$2
  shift 2
  timeout -k 5 "$limit" /usr/games/xboard -settingsFile "$dir/xboardrc" -saveSettingsFile "$dir/xboardrc" \
    -noGUI -fd "$dir" -sd "$dir" -sgf "$dir/games.pgn" -debug -nameOfDebugFile "$dir/debug.log" "$@" \
    > "$dir/xboard.out" 2>&1 &
  pid=$!
  finished() { grep -q 'final score' "$dir/xboard.out"; }
  while kill -0 "$pid" 2> /dev/null; do
    if finished; then
      sleep 1  # let the last game's PGN be written
      kill -TERM "$pid" 2> /dev/null
      break
    fi
    sleep 0.3
  done
  wait "$pid"
  rc=$?
  finished && { echo finished > "$dir/status"; exit 0; }
  [ "$rc" -eq 124 ] && { echo "timed out" > "$dir/status"; exit 2; }
  echo "xboard exited with status $rc" > "$dir/status"
  exit 1
fi

dir=$1 limit=$2
shift 2
mkdir -p "$dir"
rm -f "$dir/games.pgn" "$dir/debug.log" "$dir/xboard.out" "$dir/status"
# The saved options that shape a scripted match: xboard's defaults, and the harness's choices
# (no pondering, flags called, no book, short pauses, no adjudication unless asked for).
cat > "$dir/xboardrc" << 'SETTINGS'
-saveSettingsOnExit false -popupExitMessage false -popupMoveErrors false -autoCallFlag true
-ponderNextMove false -matchPause 200 -delayBeforeQuit 0 -delayAfterQuit 0 -timeOddsMode 0
-movesPerSession 40 -usePolyglotBook false -polyglotBook "" -niceEngines 0 -smpCores 1
-defaultHashSize 64 -featureDefaults ""
-adapterCommand 'polyglot -noini -ec "%fcp" -ed "%fd" -uci NalimovCache=%defaultCacheSizeEGTB -pg ShowTbHits=true'
-testLegality true -testClaims true -checkMates true -materialDraws true -trivialDraws false
-ruleMoves 51 -repeatsToDraw 6 -adjudicateDrawMoves 0 -adjudicateLossThreshold 0
-oldSaveStyle false -pgnExtendedInfo true -pgnTimeLeft false -pgnNumberTag false
-saveOutOfBookInfo true -autoSaveGames false -saveGameFile ""
SETTINGS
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
