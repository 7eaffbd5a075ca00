#!/usr/bin/env bash
# The match tools (tools/gauntlet over xboard, tools/levelmatch over UCI, their reports) against
# engines with known faults (tests/clients/faulty: illegal moves, a crash, slow moves): each
# forfeit must be counted for the side that made it and in its own column. Clean games must be
# scored, with the engine under test on the colour the tools say, and their PGN must replay. The
# Elo figures are checked against values worked out by hand.
source "$(dirname "$0")/lib.sh"
source "$ROOT/tests/clients/common.sh"
need_pkg xboard xvfb xauth fairymax polyglot stockfish
need_node_modules
build_engine build
ENGINE="$ROOT/build/pellandor"
FAULTY="$ROOT/tests/clients/faulty"
OUT="$ROOT/out/46-match-tools"
rm -rf "$OUT"
mkdir -p "$OUT"
# Match slots of its own unless given (PELLANDOR_MATCH_SLOTS=/tmp/pellandor-match-slots shares those
# of running gauntlets), JOBS / 2 of them.
export PELLANDOR_MATCH_SLOTS="${PELLANDOR_MATCH_SLOTS:-$OUT/slots}" PELLANDOR_MATCH_SLOTS_N
PELLANDOR_MATCH_SLOTS_N=${PELLANDOR_MATCH_SLOTS_N:-$(match_slots)}
fail=0

# expect DIR FIELD=VALUE... : the fields of DIR/summary.json (dotted paths) against the values.
expect() {
  local dir=$1
  shift
  node -e '
    const s = JSON.parse(require("fs").readFileSync(process.argv[1] + "/summary.json", "utf8"));
    const bad = [];
    for (const c of process.argv.slice(2)) {
      const [k, v] = c.split("=");
      const got = k.split(".").reduce((o, p) => (o == null ? undefined : o[p]), s);
      if (String(got ?? 0) !== v) bad.push(`${k} is ${got}, expected ${v}`);
    }
    if (bad.length) { console.log("FAIL " + process.argv[1] + ": " + bad.join("; ")); process.exit(1); }
    console.log("ok   " + process.argv[1].split("/").pop() + ": " + process.argv.slice(2).join(" "));
  ' "$dir" "$@"
}

echo "== Elo and its margin"
node -e '
  const { eloSummary, los } = require(process.argv[1]);
  // wins draws losses -> score, Elo, 95 % bounds (by hand: s = (w + d/2)/n, se = sd/sqrt(n),
  // Elo = -400 log10(1/s - 1) at s and at s -/+ 1.96 se)
  const rows = [
    [50, 0, 50, 0.5, 0, -69.0, 69.0],
    [75, 0, 25, 0.75, 190.8, 119.2, 281.5],
    [30, 40, 30, 0.5, 0, -53.2, 53.2],
    [1, 6, 9, 0.25, -190.8, -381.8, -70.4],
  ];
  let bad = 0;
  for (const [w, d, l, s, e, lo, hi] of rows) {
    const r = eloSummary(w, d, l);
    const near = (a, b) => Math.abs(a - b) < 0.5;
    const ok = Math.abs(r.score - s) < 1e-9 && near(r.elo, e) && near(r.lo, lo) && near(r.hi, hi);
    console.log(`${ok ? "ok  " : "FAIL"} +${w} =${d} -${l}: score ${r.score}, Elo ${r.elo.toFixed(1)} [${r.lo.toFixed(1)}, ` +
                `${r.hi.toFixed(1)}], expected ${e} [${lo}, ${hi}]`);
    if (!ok) bad++;
  }
  // Likelihood of superiority, by hand: Phi((w - l) / sqrt(w + l)).
  for (const [w, l, p] of [[60, 40, 0.97725], [10, 5, 0.90165], [5, 10, 0.09835], [3, 3, 0.5]]) {
    const ok = Math.abs(los(w, l) - p) < 1e-4;
    console.log(`${ok ? "ok  " : "FAIL"} LOS of +${w} -${l}: ${los(w, l).toFixed(5)}, expected ${p}`);
    if (!ok) bad++;
  }
  const all = eloSummary(4, 0, 0);
  if (all.elo !== Infinity) { console.log(`FAIL +4 =0 -0: Elo ${all.elo}, expected +inf`); bad++; }
  process.exit(bad ? 1 : 0);
' "$ROOT/tools/match/stats.js" || fail=1

echo "== tools/levelmatch: two games per row, A White in the first"
# Each row: folder, engine A, engine B, time, then the summary's expected fields.
P="$ENGINE -safetime -listen -stdmoves"
lm() {
  local name=$1 a=$2 b=$3 time=$4
  shift 4
  # shellcheck disable=SC2086 # $time is options
  "$ROOT/tools/levelmatch" --out "$OUT/lm-$name" --a "$a" --b "$b" $time --games 2 --quiet > "$OUT/lm-$name.txt" 2>&1 \
    || { echo "FAIL levelmatch $name: $(tail -n 3 "$OUT/lm-$name.txt")"; fail=1; return; }
  expect "$OUT/lm-$name" "$@" || fail=1
}
lm illegal-b "$P" "$FAULTY/illegal.sh" "--movetime 200" scored=2 win=2 forfeits.opponentIllegal=2 forfeits.illegal=0
lm crash "$FAULTY/crash-after.sh 2 $P" "$P" "--movetime 300" loss=2 forfeits.crash=2 forfeits.opponentCrash=0
lm slow-movetime "$FAULTY/slow-moves.sh 1.5 $P" "$P" "--movetime 200 --grace 500" loss=2 forfeits.timeLoss=2 \
  "ends.no move=2"
lm slow-clock "$FAULTY/slow-moves.sh 1.5 $P" "$P" "--tc 2" loss=2 forfeits.timeLoss=2 ends.time=2
lm clean "$P" "$P" "--movetime 100 --max-plies 60" scored=2 forfeits.timeLoss=0 forfeits.opponentTimeLoss=0 \
  forfeits.illegal=0 forfeits.opponentIllegal=0 forfeits.crash=0 forfeits.opponentCrash=0
# The clean games: the PGN replays, with one timed move per ply after the opening.
NODE_PATH="$CLIENTS/node_modules" node -e '
  const fs = require("fs");
  const { Chess } = require("chess.js");
  const dir = process.argv[1];
  const pgns = fs.readFileSync(dir + "/all.pgn", "utf8").split(/\n(?=\[Event )/).filter((s) => s.trim());
  const timed = fs.readFileSync(dir + "/moves.jsonl", "utf8").split("\n").filter(Boolean).map(JSON.parse);
  const recs = [1, 2].map((i) => JSON.parse(fs.readFileSync(`${dir}/games/00${i}.json`, "utf8")));
  let bad = pgns.length !== 2 ? [`${pgns.length} games in all.pgn`] : [];
  pgns.forEach((p, i) => {
    const c = new Chess();
    c.loadPgn(p);
    const plies = recs[i].opening.moves.length + recs[i].moves.length;
    if (c.history().length !== plies) bad.push(`game ${i + 1}: ${c.history().length} plies in the PGN, ${plies} played`);
    const n = timed.filter((t) => t.game === i + 1 && t.move).length;
    if (n !== recs[i].moves.length) bad.push(`game ${i + 1}: ${n} timed moves, ${recs[i].moves.length} played`);
  });
  if (recs[0].opening.moves.join() !== recs[1].opening.moves.join()) bad.push("the pair of games opened differently");
  if (!recs[0].aWhite || recs[1].aWhite) bad.push("A is not White in game 1 and Black in game 2");
  console.log(bad.length ? "FAIL lm-clean: " + bad.join("; ") : "ok   lm-clean: PGN, timed moves, colours and opening pair");
  process.exit(bad.length ? 1 : 0);
' "$OUT/lm-clean" || fail=1

echo "== tools/gauntlet: two games per row, the engine White in the first"
X="$ENGINE -safetime -listen"
ga() {
  local name=$1 engine=$2 opp=$3 time=$4
  shift 4
  local uci=()
  [[ "$engine" == *-stdmoves* ]] && uci=(-u)
  # shellcheck disable=SC2086
  "$ROOT/tools/gauntlet" -o "$OUT/g-$name" -n 2 -B "${uci[@]}" -e "$engine" -p "$opp" -l 300 -- $time \
    > "$OUT/g-$name.txt" 2>&1 || { echo "FAIL gauntlet $name: $(tail -n 3 "$OUT/g-$name.txt")"; fail=1; return; }
  expect "$OUT/g-$name" "$@" || fail=1
}
ga illegal "$FAULTY/illegal.sh" fairymax "-st 0:01" loss=2 forfeits.illegal=2 forfeits.timeLoss=0 forfeits.crash=0
ga crash "$FAULTY/crash-after.sh 3 $X" fairymax "-st 0:01" loss=2 forfeits.crash=2 forfeits.timeLoss=0
ga slow "$FAULTY/slow-moves.sh 2 $X" fairymax "-st 0:01" loss=2 forfeits.timeLoss=2 forfeits.crash=0
ga stockfish "$P" stockfish:1350 "-tc 0:05 -inc 0.1" scored=2 unfinished=0 forfeits.timeLoss=0 forfeits.illegal=0 \
  forfeits.crash=0 forfeits.opponentCrash=0
# Stockfish was set to its level, and the engine had White in game 1 and Black in game 2.
for i in 1 2; do
  g="$OUT/g-stockfish/game-00$i"
  grep -q '>\(first \|second\): option UCI_Elo=1350' "$g/debug.log" \
    || { echo "FAIL g-stockfish game $i: no UCI_Elo option sent"; fail=1; }
  side=White
  [ "$i" = 2 ] && side=Black
  grep -q "^\[$side \"Pellandor\"\]" "$g/games.pgn" || { echo "FAIL g-stockfish game $i: Pellandor is not $side"; fail=1; }
done
[ "$fail" = 0 ] && echo "ok   g-stockfish: UCI_Elo sent, colours alternate"
echo "artifacts: $OUT"
exit "$fail"
