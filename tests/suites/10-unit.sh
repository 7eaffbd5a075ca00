#!/usr/bin/env bash
# Release build with g++, then every CTest test (unit tests, perft, transcripts).
source "$(dirname "$0")/lib.sh"
need_pkg cmake g++ libgtest-dev
build_engine build
cd "$ROOT/build"
ctest --output-on-failure -j "$JOBS"
