#!/usr/bin/env bash
# Debian's pychess with the installed package, driven through pychess's own modules
# (tests/clients/pychess-run.py): what it makes of the plugin file when it starts, the engine added
# as README's pychess section says (Edit > Engines > New, its Parameters), the entry kept for the
# next start, and a short game of Pellandor against itself with Pellandor as the Hint and the Spy
# analyzer, without and with pondering (pychess lets an engine that plays a person ponder). pychess
# must make every move the engine wrote, and the Hints pane must show its lines as written.
# The same without the switches is a control: pychess plays other moves (c1-f4 as f2-f4) and the
# xboard analysis lines are refused, the faults the switches mend.
source "$(dirname "$0")/lib.sh"
need_pkg cmake g++ dpkg-dev pychess

BUILD=build-pkg
OUT="$ROOT/out/61-pychess"
rm -rf "$OUT"
mkdir -p "$OUT"
PY=/usr/bin/python3  # Debian's, which has pychess's modules
RUN="$ROOT/tests/clients/pychess-run.py"
REAL_INSTALL=0
WAS_INSTALLED=0
dpkg-query -W -f='${Status}' pellandor 2>/dev/null | grep -q 'install ok installed' && WAS_INSTALLED=1
cleanup() {
  if [ "$REAL_INSTALL" -eq 1 ] && [ "$WAS_INSTALLED" -eq 0 ]; then dpkg --purge pellandor > /dev/null; fi
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# The parameters that README's pychess section tells the user to type.
PARAMS=$(sed -n '/^### Picking Pellandor in pychess$/,/^##/p' "$ROOT/README.md" | sed -n 's/^ *Parameters: *//p')
[ -n "$PARAMS" ] || { fail "README's pychess section names no Parameters line"; exit 1; }
echo "README's parameters for pychess: $PARAMS"

echo "== the package"
build_engine "$BUILD" -DPELLANDOR_TESTS=OFF
rm -f "$ROOT/$BUILD"/pellandor_*.deb
(cd "$ROOT/$BUILD" && cpack -G DEB > "$OUT/cpack.log" 2>&1) || { cat "$OUT/cpack.log"; fail "cpack"; exit 1; }
deb=$(ls "$ROOT/$BUILD"/pellandor_*.deb)
# pychess reads the plugin files of /usr/share/games/plugins only. As CI's root the package is
# installed; otherwise it is unpacked, and pychess runs in a private mount namespace where that
# folder holds the machine's plugin files and the package's.
plugins=""
if [ "${CI:-}" = true ] && [ "$(id -u)" -eq 0 ]; then
  dpkg -i "$deb" > "$OUT/dpkg.log" 2>&1 || { cat "$OUT/dpkg.log"; fail "dpkg -i"; exit 1; }
  REAL_INSTALL=1
  engine=/usr/games/pellandor
  echo "installed $(basename "$deb")"
else
  dpkg-deb -x "$deb" "$OUT/root"
  engine="$OUT/root/usr/games/pellandor"
  plugins="$OUT/plugins"
  mkdir -p "$plugins"
  cp -r /usr/share/games/plugins/. "$plugins/" 2> /dev/null || true
  cp -r "$OUT/root/usr/share/games/plugins/." "$plugins/"
  echo "unpacked $(basename "$deb") into $OUT/root"
fi
plugin_line=$(sed -n 2p "$OUT/root/usr/share/games/plugins/xboard/pellandor.eng" 2> /dev/null ||
  sed -n 2p /usr/share/games/plugins/xboard/pellandor.eng)

# pychess_run HOME MODE ARGS... : the driver with pychess's settings and data in HOME, on a PATH
# without /usr/games (whose other engines pychess would probe at every start), and the JSON it
# prints in HOME/MODE.json.
pychess_run() {
  local home=$1 mode=$2
  shift 2
  mkdir -p "$home"
  HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
    PATH=${RUN_PATH:-/usr/bin:/bin} timeout 300 "$PY" "$RUN" "$mode" "$@" > "$home/$mode.json" 2>> "$home/stderr.log"
}
# field FILE EXPRESSION [ARG...] : a value computed from the JSON in FILE (r) and the ARGs (a), as
# Python prints it.
field() {
  local file=$1 expr=$2
  shift 2
  "$PY" -c "import json, sys; r = json.load(open(sys.argv[1])); a = sys.argv[2:]; print($expr)" "$file" "$@"
}

echo "== pychess starts with the package installed"
# pellandor on the PATH, as /usr/games is for a user.
mkdir -p "$OUT/path"
ln -sf "$engine" "$OUT/path/pellandor"
home="$OUT/startup"
if [ -n "$plugins" ]; then
  if unshare -m true 2> /dev/null; then
    RUN_PATH="$OUT/path:/usr/bin:/bin" unshare -m bash -c "mount --bind '$plugins' /usr/share/games/plugins &&
      $(declare -f pychess_run); PY=$PY RUN=$RUN pychess_run '$home' startup" || fail "pychess start"
  else
    echo "(skipped: a private mount of /usr/share/games/plugins needs root)"
    home=""
  fi
else
  RUN_PATH="$OUT/path:/usr/bin:/bin" pychess_run "$home" startup || fail "pychess start"
fi
if [ -n "$home" ] && [ -f "$home/startup.json" ]; then
  # pychess's reader takes the plugin file (line 1 the format line, line 3 "chess") and its line 2 ...
  [ "$(field "$home/startup.json" '"pellandor" in [e.split()[0] for e in r["plugin_entries"]]')" = True ] \
    && pass "pychess reads the plugin file: '$plugin_line'" || fail "pychess did not read the plugin file"
  # ... but lists only the engines of its own table, which README's pychess section says.
  listed=$(field "$home/startup.json" '" ".join(e["name"] for e in r["listed"])')
  if [ "$(field "$home/startup.json" 'any("pellandor" in str(e["command"]) for e in r["listed"])')" = False ]; then
    pass "pychess lists '$listed', not Pellandor: it must be added by hand, as README says"
  else
    fail "pychess now lists Pellandor by itself ($listed): README's pychess section says to add it by hand"
  fi
fi

# Each case: a name, the Protocol box (detected: left as pychess chose), the Parameters, ponder or
# noponder, and whether games and analysis must work (yes) or show the faults (no).
while IFS='|' read -r name protocol params ponder works; do
  echo "== pychess, $name: protocol $protocol, parameters '$params', $ponder"
  home="$OUT/$name"
  if ! pychess_run "$home" add "$engine" "$protocol" "$params"; then
    fail "$name: adding the engine: $(cat "$home/add.json")"
    continue
  fi
  want_protocol=$protocol
  [ "$protocol" = detected ] && want_protocol=uci
  # README: pychess tries UCI first. The entry keeps the protocol, the file and the parameters,
  # and pychess's probe of the engine with them went well (recheck off).
  [ "$(field "$home/add.json" 'r["detected"] == "uci" and (r["engine"]["protocol"], r["engine"]["command"],
       r["engine"]["args"], r["engine"]["recheck"]) == (a[0], a[1], a[2].split(), False)' \
       "$want_protocol" "$engine" "$params")" = True ] \
    && pass "$name: Edit > Engines > New detects UCI; saved as $want_protocol with the parameters, probed" \
    || fail "$name: the saved entry: $(cat "$home/add.json")"
  # The next start keeps the entry (pychess drops the engines whose command is no file).
  pychess_run "$home" startup || fail "$name: pychess start"
  [ "$(field "$home/startup.json" '[(e["command"], e["args"]) for e in r["listed"] if e["name"] == "pellandor"]')" \
    = "$(field "$home/add.json" '[(r["engine"]["command"], r["engine"]["args"])]')" ] \
    && pass "$name: listed at the next start" || fail "$name: not listed at the next start"

  pychess_run "$home" play pellandor 16 30 "$ponder" || { fail "$name: play: $(tail -3 "$home/stderr.log")"; continue; }
  r="$home/play.json"
  echo "  moves: $(field "$r" '" ".join(r["moves"])')"
  echo "  engines: $(field "$r" '" | ".join(" ".join(c) for c in r["commands"])')"
  for kind in hint spy; do
    echo "  $kind: $(field "$r" 'r["analyzers"][a[0]]["summary"]' "$kind")"
  done
  if [ "$works" = yes ]; then
    [ "$(field "$r" 'r["running"] and r["plies"] >= 16')" = True ] \
      && pass "$name: the game runs ($(field "$r" 'r["plies"]') plies, clocks $(field "$r" 'r["clocks"]'))" \
      || fail "$name: the game ended: $(field "$r" 'r["status"], r["reason"], r["plies"]')"
    [ "$(field "$r" 'len(r["mismatches"]) == 0 and r["moves_read"] >= r["plies"]')" = True ] \
      && pass "$name: pychess made every move the engine wrote ($(field "$r" 'r["moves_read"]') read)" \
      || fail "$name: moves pychess made otherwise: $(field "$r" 'r["mismatches"]')"
    if [ "$ponder" = ponder ]; then
      # UCI: go ponder after each move, ponderhit when the other side plays the move pondered;
      # xboard: hard, and no easy after it.
      [ "$(field "$r" '(lambda c: c["go ponder"] > 0 and c["ponderhit"] > 0 if a[0] == "uci"
           else c["hard"] > 0 and c["easy"] == 0)(r["ponder_commands"])' "$want_protocol")" = True ] \
        && pass "$name: pychess had it ponder: $(field "$r" 'r["ponder_commands"]')" \
        || fail "$name: no pondering: $(field "$r" 'r["ponder_commands"]')"
    fi
    for kind in hint spy; do
      # Lines on at least half the positions (the rest may go by before the analyzer has one),
      # on the last one, and more lines read than refused (lines of the position before may
      # still arrive just after the board changed); every line shown as the engine wrote it.
      [ "$(field "$r" '(lambda p: p["lines"] > p["rejected"] and 2 * len(p["plies_with_lines"]) >= r["plies"]
           and max(p["plies_with_lines"]) >= r["plies"] and p["misread"] == 0)(r["analyzers"][a[0]])' "$kind")" \
           = True ] && pass "$name: the Hints pane shows the engine's $kind lines" \
        || fail "$name: $kind lines: $(field "$r" 'r["analyzers"][a[0]]["misread_sample"]' "$kind")"
    done
  else
    [ "$(field "$r" 'len(r["mismatches"]) > 0')" = True ] \
      && pass "$name (control): pychess misread the engine's moves: $(field "$r" 'r["mismatches"][0]')" \
      || fail "$name (control): no move was misread"
    [ "$(field "$r" 'r["analyzers"]["hint"]["lines"] + r["analyzers"]["spy"]["lines"]')" = 0 ] \
      && [ "$(field "$r" 'r["analyzers"]["hint"]["rejected"] > 0')" = True ] \
      && pass "$name (control): the Hints pane refuses every line, as $(field "$r" 'r["analyzers"]["hint"]["rejected_sample"][0]')" \
      || fail "$name (control): the Hints pane read lines written with dashes"
  fi
done <<EOF_CASES
uci|detected|$PARAMS|noponder|yes
uci-ponder|detected|$PARAMS|ponder|yes
xboard|xboard|$PARAMS|noponder|yes
xboard-ponder|xboard|$PARAMS|ponder|yes
xboard-bare|xboard||noponder|no
EOF_CASES

echo "artifacts: $OUT/*/ (the driver's JSON, pychess's log of the engines' lines under data/pychess)"
echo
[ $failures -eq 0 ] && echo "pychess suite: all checks passed" || echo "pychess suite: $failures failed"
[ $failures -eq 0 ]
