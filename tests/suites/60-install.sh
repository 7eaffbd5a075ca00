#!/usr/bin/env bash
# Installation: the cmake --install file list, the Debian package (contents, fields, manual,
# changelog from NEWS, dependencies, lintian), and the installed engine run from the PATH with its
# plugin file and manual page.
source "$(dirname "$0")/lib.sh"
need_pkg cmake g++ dpkg-dev lintian groff mandoc man-db binutils

BUILD=build-pkg
SCRATCH=$(mktemp -d)
REAL_INSTALL=0
WAS_INSTALLED=0
dpkg-query -W -f='${Status}' pellandor 2>/dev/null | grep -q 'install ok installed' && WAS_INSTALLED=1
cleanup() {
  rm -rf "$SCRATCH"
  if [ "$REAL_INSTALL" -eq 1 ] && [ "$WAS_INSTALLED" -eq 0 ]; then dpkg --purge pellandor > /dev/null; fi
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# expect_lines FILE LINE... : every LINE occurs in FILE as a whole line.
expect_lines() {
  local file=$1 line missing=0
  shift
  for line in "$@"; do
    grep -qxF -- "$line" "$file" || { echo "  missing line: $line"; missing=1; }
  done
  return $missing
}

# check_manpage FILE.gz : renders through man, groff and mandoc without a single warning.
check_manpage() {
  local gz=$1 page="$SCRATCH/pellandor.6" out ok=1
  gzip -t "$gz" || return 1
  zcat "$gz" > "$page"
  out=$(groff -ww -z -man "$page" 2>&1) || ok=0
  [ -z "$out" ] || { echo "  groff: $out"; ok=0; }
  out=$(mandoc -T lint "$page" 2>&1) || ok=0
  [ -z "$out" ] || { echo "  mandoc: $out"; ok=0; }
  out=$(MANWIDTH=80 man --warnings -l "$gz" 2>&1 > "$SCRATCH/man.txt") || ok=0
  [ -z "$out" ] || { echo "  man: $out"; ok=0; }
  grep -q '^NAME' "$SCRATCH/man.txt" && grep -q 'pellandor - chess engine' "$SCRATCH/man.txt" \
    && grep -q -- '-safetime' "$SCRATCH/man.txt" && grep -q -- '-stdmoves' "$SCRATCH/man.txt" \
    || { echo "  rendered page lacks its name or switches"; ok=0; }
  [ $ok -eq 1 ]
}

# check_plugin FILE : the xboard plugin: its format line, a command found on the PATH, the variants.
check_plugin() {
  local file=$1 cmd
  [ "$(wc -l < "$file")" -eq 3 ] || { echo "  not three lines"; return 1; }
  [ "$(sed -n 1p "$file")" = "plugin spec 0.0" ] || { echo "  bad first line"; return 1; }
  [ "$(sed -n 3p "$file")" = "chess" ] || { echo "  bad variants line"; return 1; }
  cmd=$(sed -n 2p "$file" | cut -d' ' -f1)
  [ "$(command -v "$cmd")" = "$2" ] || { echo "  command '$cmd' is $(command -v "$cmd"), not $2"; return 1; }
}

echo "== build ($BUILD)"
build_engine "$BUILD" -DPELLANDOR_TESTS=OFF
# The tools are built, so the file lists below show that they are left out.
[ -x "$ROOT/$BUILD/pellandor-perft" ] || fail "pellandor-perft was not built"
[ ! -f "$ROOT/tools/book_dump.cpp" ] || [ -x "$ROOT/$BUILD/pellandor-book" ] || fail "pellandor-book was not built"

echo "== cmake --install"
prefix="$SCRATCH/prefix"
before=$(date +%s)
cmake --install "$ROOT/$BUILD" --prefix "$prefix" > /dev/null
actual=$(cd "$prefix" && find . \( -type f -o -type l \) | sort)
expected=$(printf '%s\n' ./games/pellandor ./share/doc/pellandor/README.md.gz ./share/doc/pellandor/changelog.gz \
  ./share/doc/pellandor/copyright ./share/games/plugins/logos/pellandor.png \
  ./share/games/plugins/xboard/pellandor.eng ./share/man/man6/pellandor.6.gz | sort)
if [ "$actual" = "$expected" ]; then pass "cmake --install file list"; else
  fail "cmake --install file list"; diff <(echo "$expected") <(echo "$actual") || true; fi
[ -x "$prefix/games/pellandor" ] || fail "installed engine is not executable"
# xboard lists a plugin only when it is newer than its saved settings.
[ "$(stat -c %Y "$prefix/share/games/plugins/xboard/pellandor.eng")" -ge "$before" ] \
  && pass "plugin dated to the installation" || fail "plugin keeps an old date"

# The engine is installed as built, symbols included: stripping is the packager's step (dh_strip
# keeps the debug information in a -dbgsym package). --strip strips it as dh_strip does.
sections() { readelf -SW "$1" | grep -oE ' \.(symtab|comment|note) ' | tr -d ' ' | sort | tr '\n' ' '; }
[ "$(sections "$prefix/games/pellandor")" = ".comment .symtab " ] && pass "cmake --install: the engine unstripped" \
  || fail "cmake --install: engine sections '$(sections "$prefix/games/pellandor")'"
cmake --install "$ROOT/$BUILD" --prefix "$SCRATCH/stripped" --strip > /dev/null
[ -z "$(sections "$SCRATCH/stripped/games/pellandor")" ] && pass "cmake --install --strip: no symbols, .comment or .note" \
  || fail "cmake --install --strip: engine sections '$(sections "$SCRATCH/stripped/games/pellandor")'"

echo "== a tree outside git, as from the source tarball"
# The work tree's files without .git; packaging/committer as git archive fills it in.
TREE=$SCRATCH/tree
mkdir -p "$TREE"
(cd "$ROOT" && git ls-files -co --exclude-standard -z | tar --null -T - -cf -) | tar -C "$TREE" -xf -
archived=$(git -C "$ROOT" archive HEAD packaging/committer 2> /dev/null | tar -xOf - 2> /dev/null) || archived=""
[ "$archived" = "$(git -C "$ROOT" log -1 --format='%cn <%ce>')" ] \
  && pass "git archive writes the committer into packaging/committer: $archived" \
  || fail "git archive's packaging/committer: '$archived'"
echo 'Tar Ball <tar.ball@example.org>' > "$TREE/packaging/committer"
env -u DEBFULLNAME -u DEBEMAIL -u NAME -u EMAIL cmake -S "$TREE" -B "$TREE/build" -DPELLANDOR_TESTS=OFF \
  -DPELLANDOR_INSTALL_CHANGELOG=OFF > "$SCRATCH/tree-configure.log" 2>&1 || { cat "$SCRATCH/tree-configure.log"; fail "configure outside git"; }
# -Werror is the developers': in the git checkout, not outside it.
grep -qE -- '-Werror( |$)' "$ROOT/$BUILD/CMakeFiles/pellandor_core.dir/flags.make" \
  && ! grep -qE -- '-Werror( |$)' "$TREE/build/CMakeFiles/pellandor_core.dir/flags.make" \
  && pass "-Werror in the git checkout only" || fail "-Werror: not as the checkout decides"
# The maintainer outside git: the release's committer, not whoever builds.
[ "$(cat "$TREE/build/pkg/maintainer")" = 'Tar Ball <tar.ball@example.org>' ] \
  && pass "maintainer outside git: the committer of packaging/committer" \
  || fail "maintainer outside git: '$(cat "$TREE/build/pkg/maintainer")'"
quiet cmake --build "$TREE/build" -j "$JOBS" --target pellandor pellandor-install-files
cmake --install "$TREE/build" --prefix "$SCRATCH/tree-prefix" > /dev/null
[ ! -e "$SCRATCH/tree-prefix/share/doc/pellandor/changelog.gz" ] && [ ! -e "$TREE/build/pkg/changelog" ] \
  && [ -f "$SCRATCH/tree-prefix/share/doc/pellandor/copyright" ] \
  && pass "PELLANDOR_INSTALL_CHANGELOG=OFF: no changelog made or installed" || fail "PELLANDOR_INSTALL_CHANGELOG=OFF"

echo "== cpack -G DEB"
rm -f "$ROOT/$BUILD"/pellandor_*.deb
(cd "$ROOT/$BUILD" && cpack -G DEB > "$SCRATCH/cpack.log" 2>&1) || { cat "$SCRATCH/cpack.log"; fail "cpack"; exit 1; }
debs=("$ROOT/$BUILD"/pellandor_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { fail "expected one package, got ${debs[*]}"; exit 1; }
deb=${debs[0]}
echo "package: $(basename "$deb")"
dpkg-deb -I "$deb" control

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}' | grep -v '/$' | sort)
expected_deb=$(printf '%s\n' ./usr/games/pellandor ./usr/share/doc/pellandor/README.md.gz \
  ./usr/share/doc/pellandor/changelog.gz ./usr/share/doc/pellandor/copyright \
  ./usr/share/games/plugins/logos/pellandor.png ./usr/share/games/plugins/xboard/pellandor.eng \
  ./usr/share/man/man6/pellandor.6.gz | sort)
if [ "$contents" = "$expected_deb" ]; then pass "package contents"; else
  fail "package contents"; diff <(echo "$expected_deb") <(echo "$contents") || true; fi
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section is not games"

# Depends must name exactly the packages that own the binary's shared libraries.
dpkg-deb -x "$deb" "$SCRATCH/root"
depends=$(dpkg-deb -f "$deb" Depends)
dep_names=$(echo "$depends" | tr ',' '\n' | sed 's/(.*)//; s/:.*//; s/ //g' | grep -v '^$' | sort -u)
# owner_of LIB : the package that ships the library the dynamic linker finds for LIB.
owner_of() {
  local path real c
  path=$(ldconfig -p | awk -v l="$1" -v a="$(uname -m | tr _ -)" '$1 == l && index($0, a) {print $NF; exit}')
  [ -n "$path" ] || path=$(ldconfig -p | awk -v l="$1" '$1 == l {print $NF; exit}')
  [ -n "$path" ] || return 0
  real=$(readlink -f "$path")
  # dpkg records the paths as shipped: with or without /usr, through the soname link or not.
  for c in "$path" "$real" "${path#/usr}" "${real#/usr}" "/usr$path" "/usr$real"; do
    dpkg -S "$c" 2>/dev/null | head -1 | cut -d: -f1 | grep . && return 0
  done
  return 0
}
owners=$(readelf -d "$SCRATCH/root/usr/games/pellandor" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' |
  while read -r lib; do owner_of "$lib"; done | sort -u)
if [ -n "$owners" ] && [ "$dep_names" = "$owners" ]; then pass "Depends: $depends"; else
  fail "Depends '$depends' does not match the libraries' packages: $(tr "\n" " " <<< "$owners")"; fi
for p in libc6 libstdc++6; do echo "$dep_names" | grep -qx "$p" || fail "Depends lacks $p"; done
# Every dependency is satisfied here, with its version.
echo "$depends" | tr ',' '\n' | while read -r dep; do
  name=$(echo "$dep" | sed 's/ *(.*//'); want=$(echo "$dep" | sed -n 's/.*(\(.*\)).*/\1/p')
  have=$(dpkg-query -W -f='${Version}' "$name" 2>/dev/null) || { echo "FAIL: $name not installed"; exit 1; }
  if [ -n "$want" ]; then dpkg --compare-versions "$have" "${want%% *}" "${want#* }" \
    || { echo "FAIL: $name $have does not satisfy $want"; exit 1; }; fi
done && pass "dependencies satisfied" || fail "dependencies not satisfied"

# postinst dates the plugin file again (xboard's engine list, see above).
dpkg-deb -e "$deb" "$SCRATCH/control"
[ -x "$SCRATCH/control/postinst" ] && grep -q 'touch "/usr/share/games/plugins/xboard/pellandor.eng"' \
  "$SCRATCH/control/postinst" && sh -n "$SCRATCH/control/postinst" \
  && pass "postinst" || fail "postinst missing or wrong"

echo "== package fields, manual, changelog"
[ "$(dpkg-deb -f "$deb" Suggests)" = "xboard | polyglot" ] && pass "Suggests: xboard | polyglot" \
  || fail "Suggests: '$(dpkg-deb -f "$deb" Suggests)'"
maintainer=$(cmake -P "$ROOT/cmake/Maintainer.cmake" 2> /dev/null)
[ -n "$maintainer" ] && [ "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer" ] && pass "Maintainer: $maintainer" \
  || fail "Maintainer '$(dpkg-deb -f "$deb" Maintainer)', the environment names '$maintainer'"
# The maintainer comes from the packager's environment (README, Install). Each case: the
# variables, then the result ("refused" when configuring must stop).
committer=$(git -C "$ROOT" log -1 --format='%cn <%ce>')
while IFS='|' read -r vars want; do
  rc=0
  got=$(eval "env -u DEBFULLNAME -u DEBEMAIL -u NAME -u EMAIL $vars cmake -P \"\$ROOT/cmake/Maintainer.cmake\"" \
    2> /dev/null) || rc=$?
  [ $rc -ne 0 ] && got=refused
  [ "$got" = "$want" ] && pass "maintainer from '$vars': $want" || fail "maintainer from '$vars': '$got', expected '$want'"
done <<EOF_CASES
DEBFULLNAME='Ann Lee' DEBEMAIL=ann@example.org|Ann Lee <ann@example.org>
DEBEMAIL='Bo Ek <bo@example.org>'|Bo Ek <bo@example.org>
DEBFULLNAME=Cy DEBEMAIL='Dee <dee@example.org>'|Cy <dee@example.org>
NAME=Eve EMAIL=eve@example.org|Eve <eve@example.org>
DEBFULLNAME=Fay DEBEMAIL=fay@example.org NAME=Gus EMAIL=gus@example.org|Fay <fay@example.org>
DEBEMAIL=no-address|refused
LANG=C|$committer
EOF_CASES

# The manual: README.md without its pictures, linking no file that the package lacks.
manual=$SCRATCH/root/usr/share/doc/pellandor/README.md.gz
cmake -DINPUT="$ROOT/README.md" -DOUTPUT="$SCRATCH/manual.md" -P "$ROOT/cmake/Manual.cmake"
zcat "$manual" | cmp -s - "$SCRATCH/manual.md" && [ "$(head -1 "$SCRATCH/manual.md")" = "# Pellandor" ] \
  && [ "$(wc -l < "$SCRATCH/manual.md")" -gt 100 ] && pass "README.md.gz is the manual" || fail "README.md.gz"
grep -q '!\[' "$ROOT/README.md" && ! grep -q '!\[' "$SCRATCH/manual.md" \
  && pass "the manual leaves the README's pictures out" || fail "the manual shows pictures"
# A fixture: a picture alone, a paragraph and a table that show pictures go, with the empty line
# after each; text and links stay.
printf '# T\n\n![one](a.png)\n\nSee ![inline](b.png)\nhere.\n\n| h | i |\n| --- | --- |\n| ![x](c.png) | ![y](d.png) |\n\nEnd [link](e.md)\n' \
  > "$SCRATCH/pictures.md"
cmake -DINPUT="$SCRATCH/pictures.md" -DOUTPUT="$SCRATCH/pictures.out" -P "$ROOT/cmake/Manual.cmake"
[ "$(cat "$SCRATCH/pictures.out")" = "$(printf '# T\n\nEnd [link](e.md)')" ] \
  && pass "Manual.cmake drops the blocks that show pictures" || { fail "Manual.cmake"; cat "$SCRATCH/pictures.out"; }

# The changelog: made from NEWS, it parses as a Debian changelog whose newest entry is this
# version's NEWS entry, signed by the maintainer.
zcat "$SCRATCH/root/usr/share/doc/pellandor/changelog.gz" > "$SCRATCH/changelog"
news_entry=$(awk -v v="$(dpkg-deb -f "$deb" Version)" '$0 ~ "^" v " \\(" {on=1; next} on && /^[0-9]/ {exit} on' "$ROOT/NEWS" |
  sed '/^$/d')
changes=$(dpkg-parsechangelog -l "$SCRATCH/changelog" -S Changes | sed '1,2d; /^\.$/d')
[ "$(dpkg-parsechangelog -l "$SCRATCH/changelog" -S Version)" = "$(dpkg-deb -f "$deb" Version)" ] \
  && [ "$(dpkg-parsechangelog -l "$SCRATCH/changelog" -S Maintainer)" = "$maintainer" ] \
  && [ -n "$news_entry" ] && [ "$changes" = "$news_entry" ] \
  && pass "changelog: the NEWS entry of $(dpkg-deb -f "$deb" Version)" \
  || { fail "changelog"; diff <(echo "$news_entry") <(echo "$changes") || true; }
# DebianChangelog.cmake on fixtures: two entries, newest first, dated from NEWS; faults refused.
cat > "$SCRATCH/NEWS" <<'EOF_NEWS'
Preamble line.

2.1 (2024-02-29)

  * Second entry,
    two lines.

2.0 (2023-01-01)
  * First entry.
EOF_NEWS
changelog_of() { cmake -DNEWS="$1" -DOUTPUT="$2" "-DMAINTAINER=A B <a@example.org>" -P "$ROOT/cmake/DebianChangelog.cmake"; }
changelog_of "$SCRATCH/NEWS" "$SCRATCH/fixture.changelog"
expected_changelog='pellandor (2.1) unstable; urgency=medium

  * Second entry,
    two lines.

 -- A B <a@example.org>  Thu, 29 Feb 2024 00:00:00 +0000

pellandor (2.0) unstable; urgency=medium

  * First entry.

 -- A B <a@example.org>  Sun, 01 Jan 2023 00:00:00 +0000'
[ "$(cat "$SCRATCH/fixture.changelog")" = "$expected_changelog" ] \
  && [ "$(dpkg-parsechangelog -l "$SCRATCH/fixture.changelog" --all --format rfc822 | sed -n 's/^Version: //p' |
    tr '\n' ' ')" = "2.1 2.0 " ] \
  && pass "DebianChangelog.cmake: two entries" || { fail "DebianChangelog.cmake"; cat "$SCRATCH/fixture.changelog"; }
# NEWS text|the reason the script stops with
while IFS='|' read -r text reason; do
  printf "$text" > "$SCRATCH/bad-NEWS"
  out=$(changelog_of "$SCRATCH/bad-NEWS" "$SCRATCH/bad.changelog" 2>&1 | tr -s ' \n' '  ') && rc=0 || rc=$?
  [ "$rc" -ne 0 ] && grep -qF -- "$reason" <<< "$out" && pass "DebianChangelog.cmake refuses: $reason" \
    || fail "DebianChangelog.cmake on '$text' (rc $rc): $out"
done <<'EOF_BAD'
Only a preamble.\n|no version line
1.0 (2024-01-01)\n\n1.1 (2024-02-01)\n  * x\n|version 1.0 in
1.0 (2024-01-01)\n  * x\nnot indented\n|unindented line in the entry of 1.0
EOF_BAD

echo "== lintian"
if lintian --fail-on error,warning --tag-display-limit 0 "$deb" > "$SCRATCH/lintian.log" 2>&1; then
  pass "lintian: no errors or warnings"; else fail "lintian"; fi
grep -v 'root privileges' "$SCRATCH/lintian.log" || true
# Pedantic and informational tags too: only those that the README explains (Release, lintian).
unexplained=$(lintian_unexplained "$deb" "$ROOT/README.md")
[ -z "$unexplained" ] && pass "lintian -I --pedantic: no tag that the README does not explain" \
  || { fail "lintian -I --pedantic: tags not explained in the README: $(echo $unexplained)"; cat "$deb.lintian"; }
rm -f "$deb.lintian"

echo "== install"
if [ "${CI:-}" = true ] && [ "$(id -u)" -eq 0 ]; then
  before=$(date +%s)
  dpkg -i "$deb" > "$SCRATCH/dpkg.log" 2>&1 || { cat "$SCRATCH/dpkg.log"; fail "dpkg -i"; exit 1; }
  REAL_INSTALL=1
  dpkg -s pellandor | grep -qx 'Status: install ok installed' && pass "dpkg -i" || fail "dpkg -i status"
  inst_root=""
  [ "$(stat -c %Y /usr/share/games/plugins/xboard/pellandor.eng)" -ge "$before" ] \
    && pass "postinst dated the plugin" || fail "postinst did not date the plugin"
  [ "$(man -w pellandor)" = /usr/share/man/man6/pellandor.6.gz ] && pass "man finds the page" \
    || fail "man -w pellandor: $(man -w pellandor 2>&1)"
else
  inst_root="$SCRATCH/root"  # unpacked above with dpkg -x
  export PATH="$inst_root/usr/games:$PATH"
  echo "(dpkg -x into a scratch root; dpkg -i runs when CI=true as root)"
fi
engine="$inst_root/usr/games/pellandor"
[ "$(command -v pellandor)" = "$engine" ] && pass "pellandor on the PATH is $engine" \
  || fail "pellandor on the PATH is '$(command -v pellandor)', not $engine"

if check_plugin "$inst_root/usr/share/games/plugins/xboard/pellandor.eng" "$engine"; then pass "plugin file"; else
  fail "plugin file"; fi
if check_manpage "$inst_root/usr/share/man/man6/pellandor.6.gz"; then pass "manual page renders without warnings"; else
  fail "manual page"; fi

# The installed, stripped engine behaves like the one in the build tree.
printf 'protover 2\nshow\nshowmoves\nquit\n' > "$SCRATCH/xboard.in"
rc=0
pellandor < "$SCRATCH/xboard.in" > "$SCRATCH/installed.out" || rc=$?
"$ROOT/$BUILD/pellandor" < "$SCRATCH/xboard.in" > "$SCRATCH/built.out"
[ $rc -eq 0 ] || fail "installed engine exited with $rc"
[ "$(head -1 "$SCRATCH/installed.out")" = "feature done=0" ] || fail "first line is not feature done=0"
if expect_lines "$SCRATCH/installed.out" 'Pellandor Chess Engine, V4.12 QZ' 'feature myname="Pellandor 4.12 QZ"' \
  'feature done=1' ' 1 | R | N | B | Q | K | B | N | R |' ' 8 | *R| *N| *B| *Q| *K| *B| *N| *R|' 'Legal moves:' \
  'e2-e4' 'g1-f3'; then pass "xboard transcript key lines"; else fail "xboard transcript key lines"; fi
[ "$(sed -n '/^Legal moves:$/,$p' "$SCRATCH/installed.out" | wc -l)" -eq 21 ] || fail "not 20 legal moves"
cmp -s "$SCRATCH/installed.out" "$SCRATCH/built.out" && pass "installed output equals the build's" \
  || { fail "installed output differs from the build's"; diff "$SCRATCH/built.out" "$SCRATCH/installed.out" | head; }

# As a UCI GUI runs it (README): -safetime -stdmoves, go with a move time.
rc=0
printf 'uci\nisready\nposition startpos moves e2e4\ngo movetime 200\nquit\n' |
  timeout 20 pellandor -safetime -stdmoves > "$SCRATCH/uci.out" || rc=$?
[ $rc -eq 0 ] || fail "UCI run exited with $rc"
if expect_lines "$SCRATCH/uci.out" 'id name Pellandor' 'uciok' 'readyok' \
  && grep -qxE 'bestmove [a-h][1-8][a-h][1-8]' "$SCRATCH/uci.out"; then pass "UCI transcript"; else
  fail "UCI transcript"; tail -3 "$SCRATCH/uci.out"; fi

echo
[ $failures -eq 0 ] && echo "install suite: all checks passed" || echo "install suite: $failures failed"
[ $failures -eq 0 ]
