#!/usr/bin/env bash
# The same build and tests with clang++: the code must be warning-free under both compilers.
source "$(dirname "$0")/lib.sh"
need_pkg clang cmake libgtest-dev
CXX=clang++ cmake -S "$ROOT" -B "$ROOT/build-clang" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$ROOT/build-clang" -j "$JOBS" > /dev/null
cd "$ROOT/build-clang"
ctest --output-on-failure -j "$JOBS"
