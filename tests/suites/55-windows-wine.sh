#!/usr/bin/env bash
# Windows x86-64: the static MinGW-w64 build (preset "windows") under Debian's wine64, in a fresh
# Wine prefix. The .exe imports only Windows' own DLLs; the unit tests and perft run under Wine;
# every transcript gives the native output (CR LF turned into LF), and so do eight book draws
# from the engine's own generator; transcripts fed with CR LF line endings, as Windows GUIs
# write them, give the native output too; the benchmark prints the native node counts; the
# processor clock gives every pass of 2 ms or more a time and a speed, and the benchmark the
# native speed; xboard under xvfb plays the .exe against fairymax, and polyglot drives it in
# UCI mode, with no fault.
source "$(dirname "$0")/lib.sh"
source "$ROOT/tests/clients/common.sh"
need_pkg cmake g++ libgtest-dev python3 g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64 \
  xboard xvfb xauth fairymax polyglot
need_node_modules

TOOLCHAIN=$ROOT/cmake/mingw-w64-x86_64.cmake
WIN=$ROOT/build-windows
EXE=$WIN/pellandor.exe
OUT=$ROOT/out/55-windows-wine
WINE=/usr/lib/wine/wine64
[ -x "$WINE" ] || WINE=$(command -v wine64)
WINESERVER=$(dirname "$WINE")/wineserver
[ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver)
rm -rf "$OUT"
mkdir -p "$OUT"

export WINEDEBUG=-all
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/pellandor-wine.XXXXXX")
export WINEPREFIX
cleanup() {
  "$WINESERVER" -k 2> /dev/null || true  # this prefix's server and its services only
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
# The first start creates the prefix and reports it on standard error: done here, once.
quiet "$WINE" wineboot -i

# GoogleTest for Windows, from the sources that libgtest-dev ships, into a prefix of our own.
quiet cmake -S /usr/src/googletest -B "$WIN/gtest-build" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$WIN/gtest"
quiet cmake --build "$WIN/gtest-build" -j "$JOBS"
quiet cmake --install "$WIN/gtest-build"

# The release preset itself, with the unit tests switched on (their listing runs under Wine).
(cd "$ROOT" && quiet cmake --preset windows -DPELLANDOR_TESTS=ON)
quiet cmake --build "$WIN" -j "$JOBS"
build_engine build
NATIVE=$ROOT/build/pellandor

fail=0
echo "== the executable"
format=$(x86_64-w64-mingw32-objdump -f "$EXE" | sed -n 's/.*file format //p')
[ "$format" = pei-x86-64 ] || { echo "FAIL $EXE: format '$format', expected pei-x86-64"; exit 1; }
# Only DLLs that every Windows has; MinGW's own (libstdc++-6, libgcc_s_seh-1, libwinpthread-1)
# would have to ship beside the .exe.
dlls=$(x86_64-w64-mingw32-objdump -p "$EXE" | sed -n 's/^[[:space:]]*DLL Name: //p')
echo "imports: $(echo $dlls)"
[ -n "$dlls" ] || { echo "FAIL no import table read"; exit 1; }
while read -r dll; do
  case "${dll,,}" in
    kernel32.dll | msvcrt.dll | ucrtbase.dll | advapi32.dll | ntdll.dll | user32.dll | shell32.dll | \
      ws2_32.dll | bcrypt.dll | api-ms-win-*.dll) ;;
    *) echo "FAIL $EXE imports $dll, not part of Windows"; fail=1 ;;
  esac
done <<< "$dlls"

# Processes started under Wine write their output in text mode: CR LF.
cat > "$WIN/pellandor-wine" << WRAP
#!/usr/bin/env bash
set -o pipefail
"$WINE" "$EXE" "\$@" | tr -d '\r'
WRAP
chmod +x "$WIN/pellandor-wine"

# Games first, in the background: they take longest. -safetime keeps the engine on its clock,
# so no loss on time is accepted; UCI goes through polyglot (-fUCI/-sUCI) with -stdmoves.
WINE_ENGINE="$WINE $EXE"
start_match "$OUT/xboard-white" 300 -mg 1 -fcp "$WINE_ENGINE -safetime" -fd "$WIN" \
  -scp "$CLIENTS/fairymax.sh" -tc 0:10 -inc 1 -adjudicateDrawMoves 30
start_match "$OUT/xboard-black" 300 -mg 1 -fcp "$CLIENTS/fairymax.sh" \
  -scp "$WINE_ENGINE -safetime" -sd "$WIN" -tc 0:10 -inc 1 -adjudicateDrawMoves 30
start_match "$OUT/uci-white" 300 -mg 1 -fcp "$WINE_ENGINE -stdmoves -safetime" -fd "$WIN" -fUCI \
  -scp "$CLIENTS/fairymax.sh" -st 0:01 -adjudicateDrawMoves 30
start_match "$OUT/uci-black" 300 -mg 1 -fcp "$CLIENTS/fairymax.sh" \
  -scp "$WINE_ENGINE -stdmoves -safetime" -sd "$WIN" -sUCI -tc 0:10 -inc 1 -adjudicateDrawMoves 30

echo "== unit tests and perft under Wine"
# The transcripts and the -listen sessions run below, through Wine (CTest would start the .exe
# directly).
(cd "$WIN" && ctest --output-on-failure -j "$JOBS" -E '^transcript\.|^listen$|^whole_lines$') > "$OUT/ctest.txt" 2>&1 || fail=1
grep -E 'tests passed|tests failed' "$OUT/ctest.txt" || { tail -n 30 "$OUT/ctest.txt"; fail=1; }
sed -n '/following tests FAILED/,$p' "$OUT/ctest.txt"

# -listen: input read during searches from a Unix pipe, which Windows' pipe functions cannot peek
# under Wine.
echo "== -listen sessions under Wine"
python3 "$ROOT/tests/e2e/listen.py" "$EXE" "$WINE" || fail=1

# Every line reaches the pipe in one write: a raw reader never gets part of one, and node-uci
# (which resolves a search on the first text matching "bestmove") reads every move whole.
echo "== whole lines under Wine"
python3 "$ROOT/tests/e2e/whole_lines.py" "$EXE" "$WINE" || fail=1
printf '#!/bin/sh\nexec "%s" "%s" -gui\n' "$WINE" "$EXE" > "$WIN/pellandor-uci"
chmod +x "$WIN/pellandor-uci"
node "$CLIENTS/node-uci-searches.js" "$WIN/pellandor-uci" --searches 100 || fail=1
echo "== -gui lines under Wine, checked by chess.js"
node "$CLIENTS/gui-lines.js" "$WINE" "$EXE" -- --positions 40 --depth 4 || fail=1

# Transcripts: the Windows C runtime reads CR LF as LF, so a case whose input holds CR LF
# expects the native output for that input with CR LF turned into LF.
echo "== transcripts under Wine"
CASES=$OUT/cases
mkdir -p "$CASES"
python3 - "$ROOT/tests/e2e/cases" "$CASES" << 'PY'
import shutil, sys
from pathlib import Path
src, dst = Path(sys.argv[1]), Path(sys.argv[2])
for f in src.iterdir():
    shutil.copy(f, dst / f.name)
for f in sorted(src.glob('*.in')):
    data = f.read_bytes()
    if b'\r\n' in data:
        (dst / f.name).write_bytes(data.replace(b'\r\n', b'\n'))
        (dst / (f.stem + '.native-lf')).write_text('')
PY
for mark in "$CASES"/*.native-lf; do
  [ -e "$mark" ] || continue
  name=$(basename "$mark" .native-lf)
  python3 "$ROOT/tests/e2e/transcript.py" "$NATIVE" "$CASES" "$name" --update > /dev/null
  echo "   $name: its CR LF lines read as LF; expected output from the native engine"
done
# Book moves drawn one after another from the engine's own generator: the native sequence.
printf -- '-book\nx\n' > "$CASES/book_draws.args"
{ printf 'xboard\nprotover 2\nst 1\n'; printf 'new\ngo\n%.0s' 1 2 3 4 5 6 7 8; printf 'quit\n'; } \
  > "$CASES/book_draws.in"
python3 "$ROOT/tests/e2e/transcript.py" "$NATIVE" "$CASES" book_draws --update > /dev/null
echo "   book_draws: eight book moves from the start; expected output from the native engine"
# And with CR LF line endings throughout, as a Windows GUI writes: the committed native output.
for name in xboard_game xboard_clock uci_session protocol_switch; do
  for ext in out args rc; do
    [ -f "$CASES/$name.$ext" ] && cp "$CASES/$name.$ext" "$CASES/${name}_crlf.$ext"
  done
  sed 's/\r*$/\r/' "$CASES/$name.in" > "$CASES/${name}_crlf.in"
done
ls "$CASES"/*.in | xargs -n 1 basename | sed 's/\.in$//' |
  xargs -P "$JOBS" -I{} sh -c 'python3 "$1" "$2" "$3" "$4" > "$5/transcript-$4.txt" 2>&1 || echo "$4" >> "$5/transcripts-failed"' \
    sh "$ROOT/tests/e2e/transcript.py" "$WIN/pellandor-wine" "$CASES" {} "$OUT"
total=$(ls "$CASES"/*.in | wc -l)
if [ -f "$OUT/transcripts-failed" ]; then
  for name in $(sort "$OUT/transcripts-failed"); do cat "$OUT/transcript-$name.txt"; done
  echo "FAIL $(wc -l < "$OUT/transcripts-failed") of $total transcripts differ under Wine"
  fail=1
else
  echo "ok   $total transcripts give the native output"
fi

echo "== benchmark"
printf 'benchmark\nquit\n' | "$NATIVE" > "$OUT/benchmark-native.txt"
printf 'benchmark\nquit\n' | "$WIN/pellandor-wine" > "$OUT/benchmark-wine.txt" || fail=1
native=$(grep '^Analysed:' "$OUT/benchmark-native.txt" || true)
wine=$(grep '^Analysed:' "$OUT/benchmark-wine.txt" || true)
echo "native: $(echo $native)"
echo "wine:   $(echo $wine)"
if [ "$(wc -l <<< "$native")" -ne 3 ] || [ "$native" != "$wine" ]; then
  echo "FAIL benchmark node counts differ under Wine"
  fail=1
fi

# The processor clock under Wine, which offers only GetProcessTimes' 10 ms steps: seven
# benchmarks, alternately native and under Wine, and searches from the start position at one
# second a move (xboard st 1; UCI movetime 1000 with -safetime). A pass of 2 ms or more (its
# nodes at the native speed) reads neither 0 seconds nor the "unbounded" 2147483647 nodes/s; the
# benchmark's speed is the native one within a loaded machine's noise: the median of the runs'
# ratios within a third (a clock in the wrong unit, or one that counts waiting, is far off).
echo "== the processor clock under Wine"
python3 - "$NATIVE" "$WIN/pellandor-wine" "$OUT" << 'PY' || fail=1
import re, statistics, subprocess, sys
native, wine, out = sys.argv[1], sys.argv[2], sys.argv[3]
UNBOUNDED = 2147483647

def run(command, text, name):
    try:
        p = subprocess.run(command, input=text.encode(), capture_output=True, timeout=120)
    except subprocess.TimeoutExpired:
        sys.exit(f'FAIL under Wine: {name}: no answer within 120 s')
    text = p.stdout.decode('latin-1')
    with open(f'{out}/clock-{name}.txt', 'w') as f:
        f.write(text)
    return text

def passes(text):
    # (nodes, seconds, speed) of each pass: its "Analysed:" line and the summary after it.
    found, nodes = [], None
    for line in text.split('\n'):
        if m := re.match(r'^Analysed:(\d+)$', line):
            nodes = int(m.group(1))
        elif m := re.match(r'^Search time: (\S+) Speed: (-?\d+) nodes/s\.$', line):
            found.append((nodes, float(m.group(1)), int(m.group(2))))
        elif m := re.match(r'^info time (-?\d+) nps (-?\d+)$', line):
            found.append((nodes, int(m.group(1)) / 1000, int(m.group(2))))
    return found

def average(text):
    m = re.search(r'^Average searching speed : (-?\d+) nodes/second$', text, re.M)
    return int(m.group(1)) if m else 0

def check(name, found, native_speed):
    # The passes of 2 ms or more at the native speed.
    long = [p for p in found if p[0] is not None and p[0] >= 0.002 * native_speed]
    for nodes, seconds, speed in long:
        if not (seconds > 0 and 0 < speed < UNBOUNDED):
            faults.append(f'{name}: a pass of {nodes} nodes reads {seconds} s at {speed} nodes/s')
    return len(long)

faults, ratios, native_speeds = [], [], []
for i in range(1, 8):
    n = average(run([native], 'benchmark\nquit\n', f'benchmark{i}-native'))
    text = run([wine], 'benchmark\nquit\n', f'benchmark{i}-wine')
    w = average(text)
    native_speeds.append(n)
    ratios.append(w / n if n > 0 else 0)
    if len(passes(text)) != 3 or check(f'benchmark {i}', passes(text), n) != 3 or not 0 < w < UNBOUNDED:
        faults.append(f'benchmark {i}: average speed {w}, passes {passes(text)}')
native_speed = statistics.median(native_speeds)
ratio = statistics.median(ratios)
print(f'benchmark: speed under Wine / native: {" ".join(f"{r:.2f}" for r in ratios)}; median {ratio:.2f}')
if not 0.67 < ratio < 1.5:
    faults.append(f'benchmark speed under Wine {ratio:.2f} times the native one')
for name, command, text in [('xboard st 1', [wine], 'xboard\nprotover 2\nst 1\npost\ngo\n'),
                            ('uci movetime 1000', [wine, '-safetime'], 'uci\nposition startpos\ngo movetime 1000\n')]:
    found = passes(run(command, text, name.replace(' ', '-')))
    long = check(name, found, native_speed)
    print(f'{name}: {len(found)} passes, {long} of them of 2 ms or more')
    if long < 2:
        faults.append(f'{name}: {long} passes of 2 ms or more in {found}')
for f in faults:
    print('FAIL under Wine: ' + f)
sys.exit(1 if faults else 0)
PY

# A timed search: xboard "st 2" stops starting passes after an eighth of the allowance in
# processor time, so the move comes within seconds; each thinking line's time (centiseconds)
# lies within its pass's "Search time".
echo "== st 2 under Wine"
python3 - "$WIN/pellandor-wine" << 'PY' || fail=1
import re, subprocess, sys, time
start = time.monotonic()
try:
    p = subprocess.run([sys.argv[1]], input=b'xboard\nprotover 2\nst 2\npost\ngo\n', capture_output=True, timeout=60)
except subprocess.TimeoutExpired:
    sys.exit('FAIL st 2 under Wine: no move within 60 s')
wall = time.monotonic() - start
lines = p.stdout.decode('latin-1').split('\n')
faults = []
if not any(l.startswith('move ') for l in lines):
    faults.append('no move')
passes, thinking = [], []
for l in lines:
    m = re.match(r'^Search time: (\S+) Speed: (-?\d+) nodes/s\.$', l)
    if m:
        passes.append((float(m.group(1)), thinking))
        thinking = []
        continue
    m = re.match(r'^(\d+) -?\d+ (\d+) \d+ ', l)
    if m:
        thinking.append(int(m.group(2)))
if len(passes) < 4:
    faults.append(f'{len(passes)} passes, expected at least 4')
for seconds, cs in passes:
    if not (0 <= seconds <= wall) or any(c > seconds * 100 + 1 for c in cs) or cs != sorted(cs):
        faults.append(f'pass of {seconds} s with thinking times {cs}')
last = passes[-1][0] if passes else 0
if not 0 < last <= wall:
    faults.append(f'last pass {last} s in {wall:.2f} s')
for f in faults:
    print('FAIL st 2 under Wine: ' + f)
if not faults:
    print(f'ok   {len(passes)} passes, the last {last} s, the move after {wall:.2f} s of wall time')
sys.exit(1 if faults else 0)
PY

wait
echo "== pellandor.exe under Wine against fairymax"
report_matches "$OUT" xboard-white xboard-black uci-white uci-black || fail=1
echo "artifacts: $OUT"
exit "$fail"
