#!/usr/bin/env bash
# crash-after.sh SECONDS ENGINE [ARGS...] : the engine, killed with SIGSEGV after SECONDS (its
# exit status is then 139, as after a segmentation fault).
s=$1
shift
exec timeout --preserve-status -s SEGV "$s" "$@"
