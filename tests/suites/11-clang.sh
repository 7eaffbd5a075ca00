#!/usr/bin/env bash
# The same build and tests with clang++: the code must be warning-free under both compilers.
source "$(dirname "$0")/lib.sh"
need_pkg clang cmake libgtest-dev
CXX=clang++ build_engine build-clang
cd "$ROOT/build-clang"
ctest --output-on-failure -j "$JOBS"
