# Match slots shared by every tool of tools/match on this machine: a game runs only while it holds
# one of PELLANDOR_MATCH_SLOTS_N (default 4, at most 4) lock files in PELLANDOR_MATCH_SLOTS
# (default /tmp/pellandor-match-slots), so gauntlets and level matches started side by side never
# play more games at once than that. Waiters queue on one more lock, so that a slot goes to one
# that has waited rather than to whoever asks first after it is freed. Sourced; slots.js runs the
# same shell code for Node.
SLOTS_DIR=${PELLANDOR_MATCH_SLOTS:-/tmp/pellandor-match-slots}
SLOTS_N=${PELLANDOR_MATCH_SLOTS_N:-4}
[ "$SLOTS_N" -gt 4 ] && SLOTS_N=4

# take_slot : waits for a free slot and holds it on file descriptor 9 of the calling shell, until
# that shell ends. Run the game's programs with 9>&- so that none of them keeps it.
take_slot() {
  mkdir -p "$SLOTS_DIR"
  exec 8>> "$SLOTS_DIR/queue"
  flock 8
  while :; do
    for k in $(seq "$SLOTS_N"); do
      exec 9>> "$SLOTS_DIR/slot$k"
      if flock -n 9; then
        exec 8>&-
        return 0
      fi
      exec 9>&-
    done
    sleep 0.2
  done
}
