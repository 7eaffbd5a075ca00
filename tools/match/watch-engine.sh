#!/usr/bin/env bash
# Runs an engine for xboard and appends its exit status to FILE when it ends (128 + N after
# signal N), so that a crash is told apart from a slow move or a loss on time.
#
#   watch-engine.sh FILE ENGINE [ARGS...]
#
# SIGINT is ignored, as xboard may send it to the engine's process group when it interrupts it.
trap '' INT
file=$1
shift
"$@"
rc=$?
echo "$rc" >> "$file"
exit "$rc"
