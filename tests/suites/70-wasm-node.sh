#!/usr/bin/env bash
# WebAssembly under Node: the wasm builds (Debian's emscripten) pass every transcript with the
# native build's output, the Node build directly and the Web Worker build through its Worker
# script in a Node worker thread; the benchmark prints the native node counts; the nodes per
# second of both builds, measured in this run, are reported.
source "$(dirname "$0")/lib.sh"
need_pkg cmake g++ libgtest-dev python3 emscripten nodejs

build_engine build
WASM=$ROOT/build-wasm
start=$(date +%s%N)
(cd "$ROOT" && quiet cmake --preset wasm && quiet cmake --build --preset wasm -j "$JOBS")
echo "wasm build: $(( ($(date +%s%N) - start) / 1000000 )) ms"
for f in pellandor-node.js pellandor-web.js pellandor-web.wasm pellandor-worker.js; do
  [ -s "$WASM/$f" ] || { echo "missing $WASM/$f"; exit 1; }
done
for f in pellandor-web.js pellandor-web.wasm; do
  echo "$f: $(stat -c %s "$WASM/$f") bytes, $(gzip -9 -c "$WASM/$f" | wc -c) gzipped"
done

# Transcripts: the runner starts the engine through a node wrapper.
cat > "$WASM/pellandor-node" <<WRAP
#!/bin/sh
exec node "$WASM/pellandor-node.js" "\$@"
WRAP
chmod +x "$WASM/pellandor-node"
# The wasm builds have no -listen (a page hands its Worker one line at a time, between searches):
# where a case's switches ask for it (-listen, -gui), protover announces no "feature ping=1".
CASES=$WASM/cases
rm -rf "$CASES"
cp -r "$ROOT/tests/e2e/cases" "$CASES"
for args in "$CASES"/*.args; do
  grep -qxE -- '-listen|-gui' "$args" || continue
  sed -i '/^feature ping=1$/d' "${args%.args}.out"
done
failed=0
count=0
for input in "$CASES"/*.in; do
  name=$(basename "$input" .in)
  count=$((count + 1))
  python3 "$ROOT/tests/e2e/transcript.py" "$WASM/pellandor-node" "$CASES" "$name" || failed=1
done
[ $failed -eq 0 ] || { echo "transcripts differ under Node"; exit 1; }
echo "node: $count transcripts equal"

# The same transcripts through the Web Worker build and its script, run in a Node worker thread
# (web/engine/worker-stdio.cjs). The page sends text, which reaches the engine as UTF-8: a case
# with bytes past ASCII on its input cannot be sent byte for byte and is left out.
cat > "$WASM/pellandor-worker-stdio" <<WRAP
#!/bin/sh
exec node "$ROOT/web/engine/worker-stdio.cjs" "$WASM" "\$@"
WRAP
chmod +x "$WASM/pellandor-worker-stdio"
count=0
for input in "$CASES"/*.in; do
  name=$(basename "$input" .in)
  if LC_ALL=C grep -qaP '[\x80-\xff]' "$input"; then
    echo "worker: $name left out (bytes past ASCII)"
    continue
  fi
  # The page starts its Worker with arguments of its own: the usage text belongs to a command line.
  if [ -f "${input%.in}.args" ] && grep -qxE -- '--help|-h|--version' "${input%.in}.args"; then
    echo "worker: $name left out (--help/--version: command line only)"
    continue
  fi
  count=$((count + 1))
  python3 "$ROOT/tests/e2e/transcript.py" "$WASM/pellandor-worker-stdio" "$CASES" "$name" || failed=1
done
[ $failed -eq 0 ] || { echo "transcripts differ through the Web Worker build"; exit 1; }
echo "worker: $count transcripts equal"

# Sessions that no transcript shows: seeded random games (web/engine/random-sessions.cjs), the
# native engine's output taken as the expected one for both wasm builds.
source "$ROOT/tests/clients/common.sh"
need_node_modules
SESSIONS=$WASM/sessions
rm -rf "$SESSIONS"
node "$ROOT/web/engine/random-sessions.cjs" "$CLIENTS/node_modules/chess.js" "$SESSIONS" 40 \
  "${WASM_SESSION_SEED:-20261224}"
count=0
for input in "$SESSIONS"/*.in; do
  name=$(basename "$input" .in)
  count=$((count + 1))
  python3 "$ROOT/tests/e2e/transcript.py" "$ROOT/build/pellandor" "$SESSIONS" "$name" --update > /dev/null
  for engine in pellandor-node pellandor-worker-stdio; do
    python3 "$ROOT/tests/e2e/transcript.py" "$WASM/$engine" "$SESSIONS" "$name" || failed=1
  done
done
[ $failed -eq 0 ] || { echo "random sessions differ from the native engine's (inputs in $SESSIONS)"; exit 1; }
echo "random sessions: $count equal to the native engine's, under both wasm builds"

# The Worker's messages: start-up, order, the command buffer's limit, quit, thinking lines that
# arrive while the search runs.
PELLANDOR_WASM_DIR=$WASM node --test "$ROOT/web/engine/"

# Benchmark: the same node counts; the speed of each build, best of three runs, alternating.
bench() { printf 'benchmark\nquit\n' | "$@"; }
native=$(bench "$ROOT/build/pellandor" | grep '^Analysed:')
wasm=$(bench node "$WASM/pellandor-node.js" | grep '^Analysed:')
echo "native: $(echo $native)"
echo "wasm:   $(echo $wasm)"
[ "$(wc -l <<<"$native")" -eq 3 ] || { echo "native benchmark did not print three Analysed: lines"; exit 1; }
[ "$native" = "$wasm" ] || { echo "benchmark node counts differ under Node"; exit 1; }
speed() { bench "$@" | sed -n 's/^Average searching speed : \([0-9]*\) nodes\/second$/\1/p'; }
best_native=0
best_wasm=0
for _ in 1 2 3; do
  n=$(speed "$ROOT/build/pellandor")
  w=$(speed node "$WASM/pellandor-node.js")
  if [ "$n" -gt "$best_native" ]; then best_native=$n; fi
  if [ "$w" -gt "$best_wasm" ]; then best_wasm=$w; fi
done
echo "speed: native $best_native nodes/s, wasm under Node $best_wasm nodes/s" \
  "($((100 * best_wasm / best_native)) % of native)"
# A loaded machine slows either run: only a wasm build far below native speed fails.
[ $((4 * best_wasm)) -ge "$best_native" ] || { echo "wasm under a quarter of the native speed"; exit 1; }
echo "wasm-node: all checks passed"
