#!/usr/bin/env bash
# Release build with g++, then every CTest test (unit tests, perft, transcripts); then the same
# with the search's leaf shortcut off (src/search/searcher.h), the plain search a successor builds
# on, which must give the same counts, scores and transcripts.
source "$(dirname "$0")/lib.sh"
need_pkg cmake g++ libgtest-dev
build_engine build
(cd "$ROOT/build" && ctest --output-on-failure -j "$JOBS")

build_engine build-plain -DPELLANDOR_LEAF_SHORTCUT=OFF
(cd "$ROOT/build-plain" && ctest --output-on-failure -j "$JOBS")
