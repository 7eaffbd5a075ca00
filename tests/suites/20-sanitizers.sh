#!/usr/bin/env bash
# The whole CTest suite (unit tests, perft, transcripts) on a g++ build with
# AddressSanitizer and UndefinedBehaviorSanitizer (preset "sanitize", build-sanitize/).
# A sanitizer report fails the test that triggered it: it ends the process with an error
# status, and the transcript runner also rejects any standard-error output.
source "$(dirname "$0")/lib.sh"
need_pkg cmake g++ libgtest-dev python3
cd "$ROOT"
quiet cmake --preset sanitize
quiet cmake --build --preset sanitize -j "$JOBS"
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-sanitize --output-on-failure -j "$JOBS"
