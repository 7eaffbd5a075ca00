#!/usr/bin/env bash
# The whole CTest suite (unit tests, perft, transcripts) on a g++ build with
# AddressSanitizer and UndefinedBehaviorSanitizer (preset "sanitize", build-sanitize/).
# A sanitizer report fails the test that triggered it: it ends the process with an error
# status, and the transcript runner also rejects any standard-error output. The test
# sanitizers_report_leaks checks that a leak is reported at all.
source "$(dirname "$0")/lib.sh"
need_pkg cmake g++ libgtest-dev python3
cd "$ROOT"
quiet cmake --preset sanitize
quiet cmake --build --preset sanitize -j "$JOBS"
# The sanitizers' run-time options are the test preset's (CMakePresets.json).
ctest --preset sanitize -j "$JOBS"
