#!/usr/bin/env bash
# 32-bit and 64-bit ARM: static cross builds with g++-arm-linux-gnueabihf and
# g++-aarch64-linux-gnu, then under qemu-arm and qemu-aarch64 the unit tests, perft and the
# transcripts, the -listen sessions, whole lines and the -gui lines checked by chess.js, and a
# benchmark whose node counts must equal the native ones.
source "$(dirname "$0")/lib.sh"
source "$ROOT/tests/clients/common.sh"
need_pkg cmake g++ libgtest-dev python3 qemu-user g++-arm-linux-gnueabihf binutils-arm-linux-gnueabihf \
  g++-aarch64-linux-gnu binutils-aarch64-linux-gnu
need_node_modules

build_engine build
native=$(printf 'benchmark\nquit\n' | "$ROOT/build/pellandor" | grep '^Analysed:')
[ "$(wc -l <<<"$native")" -eq 3 ] || { echo "native benchmark did not print three Analysed: lines"; exit 1; }
echo "native:  $(echo $native)"
GTEST_SRC=/usr/src/googletest

# Each target: build folder | toolchain and binutils prefix | emulator | ELF class | machine
while IFS='|' read -r dir triplet qemu class machine; do
  TOOLCHAIN=$ROOT/cmake/$triplet.cmake
  ARM=$ROOT/$dir
  echo "== $triplet in $dir/ under $qemu"
  # GoogleTest for the target, from the sources that libgtest-dev ships, in a prefix of our own.
  quiet cmake -S "$GTEST_SRC" -B "$ARM/gtest-build" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$ARM/gtest"
  quiet cmake --build "$ARM/gtest-build" -j "$JOBS"
  quiet cmake --install "$ARM/gtest-build"

  build_engine "$dir" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_FIND_ROOT_PATH="$ARM/gtest"

  need_bins=(pellandor pellandor-perft)
  # pellandor-tests exists once there is a unit-test source (tests/CMakeLists.txt globs them).
  compgen -G "$ROOT/tests/*/*.cpp" > /dev/null && need_bins+=(pellandor-tests)
  for bin in "${need_bins[@]}"; do
    [ -x "$ARM/$bin" ] || { echo "missing $ARM/$bin"; exit 1; }
  done
  header=$("$triplet-readelf" -h "$ARM/pellandor")
  grep -q "Class:.*$class" <<<"$header" && grep -q "Machine:.*$machine" <<<"$header" || {
    echo "$dir/pellandor is not an $class $machine executable"; echo "$header"; exit 1; }
  "$triplet-readelf" -d "$ARM/pellandor" | grep -q NEEDED && { echo "$dir/pellandor is not static"; exit 1; }

  # Unit tests and perft: CTest runs them through the emulator (CMAKE_CROSSCOMPILING_EMULATOR).
  # Left out: the transcripts and the -listen sessions (below, through a wrapper) and
  # BitTablesDraws, a "threadsafe" death test that re-executes the test binary, which a foreign
  # binary cannot do under qemu-user without a binfmt_misc handler.
  (cd "$ARM" && ctest --output-on-failure -j "$JOBS" -E '^transcript\.|^listen$|^whole_lines$|^BitTablesDraws\.')

  # Transcripts: the runner starts the engine through an emulator wrapper.
  printf '#!/bin/sh\nexec %s "%s" "$@"\n' "$qemu" "$ARM/pellandor" > "$ARM/pellandor-qemu"
  chmod +x "$ARM/pellandor-qemu"
  failed=0
  for input in "$ROOT"/tests/e2e/cases/*.in; do
    name=$(basename "$input" .in)
    python3 "$ROOT/tests/e2e/transcript.py" "$ARM/pellandor-qemu" "$ROOT/tests/e2e/cases" "$name" || failed=1
  done
  [ $failed -eq 0 ] || { echo "transcripts differ under $qemu"; exit 1; }
  python3 "$ROOT/tests/e2e/listen.py" "$ARM/pellandor" "$qemu" || { echo "-listen sessions fail under $qemu"; exit 1; }
  python3 "$ROOT/tests/e2e/whole_lines.py" "$ARM/pellandor" "$qemu" || { echo "lines cut under $qemu"; exit 1; }
  node "$CLIENTS/gui-lines.js" "$qemu" "$ARM/pellandor" -- --positions 30 --depth 4 ||
    { echo "-gui lines fail under $qemu"; exit 1; }

  # Benchmark: the three node counts are the same on the target as on the build machine.
  arm=$(printf 'benchmark\nquit\n' | "$qemu" "$ARM/pellandor" | grep '^Analysed:')
  echo "$triplet: $(echo $arm)"
  [ "$native" = "$arm" ] || { echo "benchmark node counts differ on $triplet"; exit 1; }
  echo "$triplet: benchmark counts equal"
done <<'TARGETS'
build-arm|arm-linux-gnueabihf|qemu-arm|ELF32|ARM
build-arm64|aarch64-linux-gnu|qemu-aarch64|ELF64|AArch64
TARGETS
