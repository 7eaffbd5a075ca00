#!/usr/bin/env bash
# 32-bit ARM: static cross build with g++-arm-linux-gnueabihf, then under qemu-arm the unit
# tests, perft and the transcripts, and a benchmark whose node counts must equal the native ones.
source "$(dirname "$0")/lib.sh"
need_pkg cmake g++ libgtest-dev python3 g++-arm-linux-gnueabihf qemu-user binutils-arm-linux-gnueabihf

TOOLCHAIN=$ROOT/cmake/arm-linux-gnueabihf.cmake
ARM=$ROOT/build-arm
GTEST_SRC=/usr/src/googletest

# GoogleTest for ARM, from the sources that libgtest-dev ships, installed into a prefix of our own.
quiet cmake -S "$GTEST_SRC" -B "$ARM/gtest-build" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$ARM/gtest"
quiet cmake --build "$ARM/gtest-build" -j "$JOBS"
quiet cmake --install "$ARM/gtest-build"

build_engine build-arm -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_FIND_ROOT_PATH="$ARM/gtest"
build_engine build

need_bins=(pellandor pellandor-perft)
# pellandor-tests exists once there is a unit-test source (tests/CMakeLists.txt globs them).
compgen -G "$ROOT/tests/*/*.cpp" > /dev/null && need_bins+=(pellandor-tests)
for bin in "${need_bins[@]}"; do
  [ -x "$ARM/$bin" ] || { echo "missing $ARM/$bin"; exit 1; }
done
header=$(arm-linux-gnueabihf-readelf -h "$ARM/pellandor")
grep -q 'Class:.*ELF32' <<<"$header" && grep -q 'Machine:.*ARM' <<<"$header" || {
  echo "build-arm/pellandor is not a 32-bit ARM executable"; echo "$header"; exit 1; }
arm-linux-gnueabihf-readelf -d "$ARM/pellandor" | grep -q NEEDED && { echo "build-arm/pellandor is not static"; exit 1; }

# Unit tests and perft: CTest runs them through qemu-arm (CMAKE_CROSSCOMPILING_EMULATOR).
# Left out: the transcripts and the -listen sessions (below, through a wrapper) and BitTablesDraws, a "threadsafe" death
# test that re-executes the test binary, which an ARM binary cannot do under qemu-user without
# a binfmt_misc handler.
(cd "$ARM" && ctest --output-on-failure -j "$JOBS" -E '^transcript\.|^listen$|^BitTablesDraws\.')

# Transcripts: the runner starts the engine through a qemu-arm wrapper.
cat > "$ARM/pellandor-qemu" <<WRAP
#!/bin/sh
exec qemu-arm "$ARM/pellandor" "\$@"
WRAP
chmod +x "$ARM/pellandor-qemu"
failed=0
for input in "$ROOT"/tests/e2e/cases/*.in; do
  name=$(basename "$input" .in)
  python3 "$ROOT/tests/e2e/transcript.py" "$ARM/pellandor-qemu" "$ROOT/tests/e2e/cases" "$name" || failed=1
done
[ $failed -eq 0 ] || { echo "transcripts differ under qemu-arm"; exit 1; }
python3 "$ROOT/tests/e2e/listen.py" "$ARM/pellandor" qemu-arm || { echo "-listen sessions fail under qemu-arm"; exit 1; }

# Benchmark: the three node counts are the same on ARM as on the build machine.
native=$(printf 'benchmark\nquit\n' | "$ROOT/build/pellandor" | grep '^Analysed:')
arm=$(printf 'benchmark\nquit\n' | qemu-arm "$ARM/pellandor" | grep '^Analysed:')
echo "native: $(echo $native)"
echo "arm:    $(echo $arm)"
[ "$(wc -l <<<"$native")" -eq 3 ] || { echo "native benchmark did not print three Analysed: lines"; exit 1; }
[ "$native" = "$arm" ] || { echo "benchmark node counts differ on ARM"; exit 1; }
echo "arm: benchmark counts equal"
