#!/usr/bin/env bash
# Seeded random games played through force-mode usermove; at every ply Pellandor's showmoves
# list must equal chess.js's legal moves. The walk favours promotions, en passant after real
# two-square advances and castling, and fails when too few of them occurred. Then, with -gui,
# every principal variation of the thinking lines is legal and every mate score is true.
source "$(dirname "$0")/lib.sh"
source "$ROOT/tests/clients/common.sh"
need_node_modules
build_engine build
node "$CLIENTS/legality-walk.js" "$ROOT/build/pellandor" --seed "${LEGALITY_SEED:-20261222}" --games 60 \
  --plies 160 --min-positions 5000 --min-promotions 80 --min-en-passant 30 --min-castles 40
# With -gui: every principal variation is legal move by move, every mate score is true.
node "$CLIENTS/gui-lines.js" "$ROOT/build/pellandor" -- --seed "${LEGALITY_SEED:-20261225}" --positions 200 --depth 5
