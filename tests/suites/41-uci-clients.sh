#!/usr/bin/env bash
# Pellandor in UCI mode under real clients.
# (a) A scripted Node UCI client (chess.js) plays games against Pellandor -stdmoves -safetime
#     with "position startpos moves ..." and "go wtime/btime/winc/binc" or "go movetime"; every
#     bestmove must be legal and in long algebraic form. Without -stdmoves the engine writes its
#     bestmove with a separator (e2-e4), which strict UCI clients refuse.
# (b) Debian's polyglot, under xboard (-fUCI, -sUCI), runs Pellandor -stdmoves -safetime against
#     fairymax: no move may be rejected, no game lost on time.
source "$(dirname "$0")/lib.sh"
source "$ROOT/tests/clients/common.sh"
need_pkg xboard xvfb xauth fairymax polyglot
need_node_modules
build_engine build
ENGINE="$ROOT/build/pellandor"
OUT="$ROOT/out/41-uci-clients"
rm -rf "$OUT"
mkdir -p "$OUT"

# The polyglot games run in the background while the Node client plays: at one second per move
# (polyglot sends go movetime) with each colour, and one at 10 s + 1 s (go wtime/btime/winc/binc).
UCI_ENGINE="$ENGINE -stdmoves -safetime"
start_match "$OUT/st1-white" 300 -mg 1 -fcp "$UCI_ENGINE" -fUCI -scp "$CLIENTS/fairymax.sh" -st 0:01 \
  -adjudicateDrawMoves 50
start_match "$OUT/st1-black" 300 -mg 1 -fcp "$CLIENTS/fairymax.sh" -scp "$UCI_ENGINE" -sUCI -st 0:01 \
  -adjudicateDrawMoves 50
start_match "$OUT/tc10-black" 300 -mg 1 -fcp "$CLIENTS/fairymax.sh" -scp "$UCI_ENGINE" -sUCI -tc 0:10 -inc 1 \
  -adjudicateDrawMoves 40

fail=0
echo "== (a) Node UCI client, pellandor -stdmoves -safetime"
node "$CLIENTS/uci-games.js" "$ENGINE" -stdmoves -safetime -- --plies 140 | tee "$OUT/uci-games.txt" || fail=1
echo "== (a) Node UCI client, pellandor -gui"
node "$CLIENTS/uci-games.js" "$ENGINE" -gui -- --plies 140 --seed 8 | tee "$OUT/uci-games-gui.txt" || fail=1

echo "== (a) bestmove notation with and without -stdmoves"
# Each row: engine switches (none, or a comma list), the moves played, the bestmove expected.
uci_best() {
  printf 'uci\nposition startpos moves %s\ngo movetime 200\n' "$2" | timeout 30 "$ENGINE" $1 | grep '^bestmove ' | head -n 1 || true
}
while read -r switches moves pattern; do
  sw=${switches//,/ }
  [ "$sw" = none ] && sw=""
  got=$(uci_best "$sw" "${moves//,/ }")
  if [[ "$got" =~ $pattern ]]; then
    echo "ok   pellandor ${sw:-(no switch)}, after ${moves//,/ }: $got"
  else
    echo "FAIL pellandor ${sw:-(no switch)}, after ${moves//,/ }: '$got' does not match $pattern"
    fail=1
  fi
done << 'TABLE'
none e2e4 ^bestmove\ ([a-h][1-8][-x][a-h][1-8][nbrq]?|O-O|O-O-O)$
-safetime e2e4,e7e5 ^bestmove\ ([a-h][1-8][-x][a-h][1-8][nbrq]?|O-O|O-O-O)$
-stdmoves e2e4 ^bestmove\ [a-h][1-8][a-h][1-8][nbrq]?$
-stdmoves,-safetime e2e4,e7e5 ^bestmove\ [a-h][1-8][a-h][1-8][nbrq]?$
TABLE
wait

echo "== (b) polyglot under xboard, Pellandor -stdmoves -safetime"
report_matches "$OUT" st1-white st1-black tc10-black || fail=1
echo "artifacts: $OUT"
exit "$fail"
