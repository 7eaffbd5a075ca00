#!/usr/bin/env bash
# A minute of libFuzzer on the command interpreter (tests/fuzz/, preset "fuzz", build-fuzz/):
# arbitrary command lines, FEN texts and moves, with AddressSanitizer and
# UndefinedBehaviorSanitizer. Any crash, sanitizer report, failed read-back check or input
# slower than the timeout fails the suite; the input is kept in build-fuzz/artifacts/.
source "$(dirname "$0")/lib.sh"
need_pkg cmake clang
# libFuzzer's runtime ships apart from clang on Debian (libclang-rt-N-dev).
major=$(clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -n 1)
[ -e "$(clang -print-file-name=libclang_rt.fuzzer-x86_64.a)" ] || need_pkg "libclang-rt-$major-dev"
cd "$ROOT"
quiet cmake --preset fuzz
quiet cmake --build --preset fuzz -j "$JOBS" --target pellandor-fuzz

FUZZ_SECONDS=${FUZZ_SECONDS:-60}
# Up to four fuzzing processes (libFuzzer's fork mode), one per core where there are fewer.
workers=$(( JOBS < 4 ? JOBS : 4 ))
work=build-fuzz/corpus
artifacts=build-fuzz/artifacts
mkdir -p "$work" "$artifacts"
log=build-fuzz/fuzz.log
# New inputs go to the work corpus (the first folder); the committed seeds stay as they are.
status=0
build-fuzz/pellandor-fuzz -fork="$workers" -max_total_time="$FUZZ_SECONDS" -timeout=25 -max_len=20000 \
  -dict=tests/fuzz/commands.dict -artifact_prefix="$artifacts/" \
  "$work" tests/fuzz/corpus > "$log" 2>&1 || status=$?
# The last progress line: "#EXECUTIONS: cov: ... oom/timeout/crash: 0/0/0 time: ...".
last=$(grep -E '^#[0-9]+: ' "$log" | tail -n 1)
echo "${last:-no progress line}"
if [ $status -ne 0 ] || grep -qE 'ERROR: (AddressSanitizer|UndefinedBehaviorSanitizer|LeakSanitizer|libFuzzer)|runtime error|does not read back' "$log"; then
  echo "fuzzer failed with status $status:"
  grep -E -A 20 'ERROR|runtime error|does not read back|Test unit written' "$log" | head -n 60
  exit 1
fi
execs=$(sed -n 's/^#\([0-9]*\): .*/\1/p' <<<"$last")
[ "${execs:-0}" -gt 0 ] || { echo "the fuzzer ran no input"; tail -n 20 "$log"; exit 1; }
echo "fuzz: $execs inputs in $FUZZ_SECONDS s with $workers processes, no finding"
