#!/usr/bin/env bash
# slow-moves.sh SECONDS ENGINE [ARGS...] : the engine, each of its moves ("move ..." or
# "bestmove ...") held back for SECONDS.
s=$1
shift
"$@" | while IFS= read -r l; do
  case $l in move\ * | bestmove\ *) sleep "$s" ;; esac
  printf '%s\n' "$l"
done
