# Helpers for the suites that drive Pellandor through real clients; sourced after lib.sh.
CLIENTS="$ROOT/tests/clients"

# need_node_modules : chess.js and the other npm packages of tests/clients, from its lock file.
need_node_modules() {
  command -v node > /dev/null || need_pkg nodejs npm
  if [ ! -f "$CLIENTS/node_modules/chess.js/package.json" ]; then
    (cd "$CLIENTS" && npm ci --no-audit --no-fund --loglevel=error)
  fi
}

# Matches that may run at once: each wants a core of its own, since the engines' clocks are
# processor time and xboard's is wall time.
match_slots() {
  local n=$((JOBS / 2))
  [ "$n" -lt 1 ] && n=1
  [ "$n" -gt 4 ] && n=4
  echo "$n"
}

# start_match DIR SECONDS XBOARD-ARGS... : one xboard match in the background (xboard-match.sh),
# once a slot is free. Its outcome is DIR/status.
start_match() {
  while [ "$(jobs -rp | wc -l)" -ge "$(match_slots)" ]; do wait -n || true; done
  "$CLIENTS/xboard-match.sh" "$@" > /dev/null 2>&1 &
  sleep 2  # xvfb-run -a: matches started at the same instant can pick the same display
}

# check_match DIR : fails unless the match in DIR ran to its final score.
check_match() {
  local status
  status=$(cat "$1/status" 2> /dev/null || echo "no status")
  if [ "$status" != finished ]; then
    echo "FAIL $1: $status"
    tail -n 5 "$1/xboard.out" 2> /dev/null
    return 1
  fi
}

# start_games DIR SECONDS "ENGINE ARGS" N XBOARD-ARGS... : N one-game matches of the engine
# against fairymax, in DIR/game1 .. DIR/gameN, the engine White in the odd ones (xboard's first
# program) and Black in the even ones (its second).
start_games() {
  local dir=$1 limit=$2 engine=$3 n=$4
  shift 4
  for i in $(seq "$n"); do
    if [ $((i % 2)) -eq 1 ]; then
      start_match "$dir/game$i" "$limit" -mg 1 -fcp "$engine" -scp "$CLIENTS/fairymax.sh" "$@"
    else
      start_match "$dir/game$i" "$limit" -mg 1 -fcp "$CLIENTS/fairymax.sh" -scp "$engine" "$@"
    fi
  done
}

# report_match DIR AS REPORT-ARGS... : check_match, then match-report.js on the one game in DIR,
# the engine under test xboard's first program (AS first) or its second (AS second).
report_match() {
  local dir=$1 as=$2
  shift 2
  check_match "$dir" || return 1
  node "$CLIENTS/match-report.js" "$dir" --as "$as" --games 1 "$@"
}

# report_games DIR N REPORT-ARGS... : report_match for each game of start_games.
report_games() {
  local dir=$1 n=$2 fail=0 as
  shift 2
  for i in $(seq "$n"); do
    as=first
    [ $((i % 2)) -eq 0 ] && as=second
    report_match "$dir/game$i" "$as" "$@" | sed "s/game 1:/game $i:/g" || fail=1
  done
  return "$fail"
}

# report_matches DIR NAME... : report_match, no loss on time accepted, for the one-game matches
# DIR/NAME, whose names end in -white (the engine is xboard's first program) or -black.
report_matches() {
  local dir=$1 fail=0 as m
  shift
  for m in "$@"; do
    echo "== $m"
    as=first
    [ "${m##*-}" = black ] && as=second
    report_match "$dir/$m" "$as" --forfeits none || fail=1
  done
  return "$fail"
}
