#!/usr/bin/env bash
# A faulty engine for the match tools' checks: it speaks xboard, or UCI after "uci", and always
# answers with a2a3 (illegal as Black, and for White once the pawn has moved).
force=0
while read -r l; do
  case "$l" in
    uci) echo "id name Illegal"; echo uciok ;;
    isready) echo readyok ;;
    protover*) echo 'feature usermove=1 sigint=0 myname="Illegal" done=1' ;;
    force) force=1 ;;
    go*) force=0; case "$l" in go) echo "move a2a3" ;; *) echo "bestmove a2a3" ;; esac ;;
    usermove*) [ "$force" = 0 ] && echo "move a2a3" ;;
    quit) exit 0 ;;
  esac
done
