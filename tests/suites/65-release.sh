#!/usr/bin/env bash
# The release: tools/release run twice from the same commit, in two clones of different paths (the
# second with a space in it, under umask 077 and without a network) writes byte-identical files;
# then the files themselves: SHA256SUMS and the build record, the source tarball (the commit's
# tree) and the Debian source package built from it with Debian's tools, the three packages
# (lintian, contents, the ARM engines installed into a scratch root and run under qemu-arm and
# qemu-aarch64 on the cross glibc, their Depends against the engines' glibc needs), the tarballs'
# static-pie engines, their licences and what the LGPL asks of them (relinking tried), the Windows
# zip with its version information, icon and logos, the npm package installed into an empty project
# (npx, node-uci, TypeScript, Chromium); in every file the manual, which links no file that the
# release file lacks, and the notices with the full licence texts.
source "$(dirname "$0")/lib.sh"
need_pkg git cmake g++ dpkg-dev lintian qemu-user binutils binutils-arm-linux-gnueabihf \
  g++-arm-linux-gnueabihf libc6-armhf-cross binutils-aarch64-linux-gnu g++-aarch64-linux-gnu libc6-arm64-cross \
  binutils-mingw-w64-x86-64 python3 unzip debhelper libgtest-dev chromium emscripten
source "$ROOT/tests/clients/common.sh"

SCRATCH=$(mktemp -d)
server=""
trap '[ -z "$server" ] || kill "$server" 2> /dev/null; rm -rf "$SCRATCH"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

VERSION=$(sed -n 's/^project(Pellandor VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")
commit=$(git -C "$ROOT" rev-parse HEAD)
# The clones hold the commit, not the work tree.
[ -z "$(git -C "$ROOT" status --porcelain --untracked-files=no)" ] ||
  echo "warning: uncommitted changes in $ROOT are not in the release tested here (commit ${commit:0:7})"

# offline COMMAND... : COMMAND without a network (a network namespace of its own), where the
# machine lets one be made; else as it is.
OFFLINE=()
if unshare -n true 2> /dev/null; then
  OFFLINE=(unshare -n)
  echo "offline runs: unshare -n"
else
  echo "offline runs: unshare -n is not available here; they run with the network"
fi
offline() { "${OFFLINE[@]}" "$@"; }

# Two clones of HEAD whose paths differ in name and length, the second with a space; it runs
# under umask 077, offline: the web step takes its npm packages from the cache the first filled.
A=$SCRATCH/a/pellandor
B="$SCRATCH/second folder/deeper/pellandor-$VERSION"
for dir in "$A" "$B"; do
  mkdir -p "$(dirname "$dir")"
  git clone -q --no-hardlinks "$ROOT" "$dir"
  git -C "$dir" checkout -q --detach "$commit"
done
echo "== tools/release in $A"
start=$SECONDS
(cd "$A" && ./tools/release) > "$SCRATCH/release-a.log" 2>&1 || { cat "$SCRATCH/release-a.log"; fail "tools/release in $A"; exit 1; }
cat "$SCRATCH/release-a.log"
echo "tools/release took $((SECONDS - start)) s"
echo "== tools/release in $B (umask 077, offline)"
(umask 077 && cd "$B" && offline ./tools/release > "$SCRATCH/release-b.log" 2>&1) ||
  { cat "$SCRATCH/release-b.log"; fail "tools/release in $B"; exit 1; }
pass "tools/release in a path with a space, offline, under umask 077"

# CMake's warnings reach the release's output: the maintainer's address that receives no mail
# shows there once, as cmake/Maintainer.cmake warns of it here.
maintainer_warning=$(cd "$A" && cmake -P cmake/Maintainer.cmake 2>&1 > /dev/null | grep -c 'receives no mail' || true)
shown=$(grep -c 'receives no mail' "$SCRATCH/release-a.log" || true)
if [ "$maintainer_warning" -gt 0 ]; then
  [ "$shown" -eq 1 ] && pass "the release shows CMake's warning of a maintainer address that receives no mail" \
    || fail "the maintainer warning shows $shown times in the release's output"
else
  [ "$shown" -eq 0 ] && pass "no maintainer warning (the maintainer's address receives mail)" || fail "a maintainer warning without cause"
fi
# The web build installs the build's npm packages only, not the browser tests'.
for dir in "$A" "$B"; do
  test_only=$(cd "$dir/web/node_modules" && ls -d playwright-core axe-core 2> /dev/null || true)
  [ -d "$dir/web/node_modules/esbuild" ] && [ -z "$test_only" ] && pass "$dir: the web build installed no test-only package" \
    || fail "$dir/web/node_modules: test-only packages '$test_only'"
done

DA=$A/dist
DB=$B/dist
DEBIAN_VERSION=$VERSION-1
expected=(SHA256SUMS "pellandor_${VERSION}_amd64.deb" "pellandor_${VERSION}_armhf.deb" "pellandor_${VERSION}_arm64.deb"
  "pellandor-$VERSION-linux-x86_64.tar.gz" "pellandor-$VERSION-linux-armhf.tar.gz"
  "pellandor-$VERSION-linux-aarch64.tar.gz" "pellandor-$VERSION-windows-x86_64.zip"
  "pellandor-$VERSION.tar.gz" "pellandor_$VERSION.orig.tar.gz" "pellandor_$DEBIAN_VERSION.dsc"
  "pellandor_$DEBIAN_VERSION.debian.tar.xz" "pellandor-$VERSION.0.tgz" "pellandor-$VERSION-release.buildinfo")
[ -f "$A/web/build.sh" ] && expected+=("pellandor-$VERSION-web.zip")
want=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
for d in "$DA" "$DB"; do
  have=$(ls "$d" | LC_ALL=C sort)
  if [ "$have" = "$want" ]; then pass "file list of $d"; else
    fail "file list of $d"; diff <(echo "$want") <(echo "$have") || true; fi
done
same=1
for f in "${expected[@]}"; do
  cmp "$DA/$f" "$DB/$f" || same=0
done
[ $same -eq 1 ] && pass "the two releases are byte-identical" || fail "the two releases differ"
(cd "$DA" && sha256sum --quiet -c SHA256SUMS) && [ "$(wc -l < "$DA/SHA256SUMS")" -eq $(( ${#expected[@]} - 1 )) ] \
  && pass "SHA256SUMS covers and verifies every file" || fail "SHA256SUMS"

# Reference: the node counts that the benchmark transcript pins.
bench() { printf 'benchmark\nquit\n' | timeout 300 "$@" | grep '^Analysed:'; }
native=$(grep '^Analysed:' "$A/tests/e2e/cases/benchmark.out" | head -3)
[ "$(wc -l <<< "$native")" -eq 3 ] || { fail "benchmark transcript: no three Analysed: lines"; exit 1; }
echo "pinned: $(echo $native)"

# check_bench NAME COMMAND... : the benchmark under COMMAND prints the native node counts.
check_bench() {
  local name=$1 out
  shift
  out=$(bench "$@") || true
  if [ "$out" = "$native" ]; then pass "$name: benchmark counts equal the pinned native ones"; else
    fail "$name: benchmark counts '$(echo $out)'"; fi
}
# no_build_path FILE... : neither clone's path nor the work tree's appears in the files.
no_build_path() {
  local f p
  for f in "$@"; do
    for p in "$A" "$B" "$ROOT" "$SCRATCH"; do
      [ "$(grep -c -a -F -- "$p" "$f")" -eq 0 ] || fail "$f contains the path $p"
    done
  done
}
# not_dynamic READELF FILE : the ELF file is statically linked.
not_dynamic() { ! "$1" -d "$2" | grep -q NEEDED && ! "$1" -l "$2" | grep -q INTERP; }

echo "== Debian packages"
stamp=$(git -C "$ROOT" log -1 --format=%ct "$commit")
# ar_dates DEB : the time stamps of the package's ar members, one a line.
ar_dates() {
  python3 - "$1" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"!<arch>\n"
pos = 8
while pos + 60 <= len(data):
    header = data[pos:pos + 60]
    print(int(header[16:28]))
    pos += 60 + int(header[48:58])
    pos += pos % 2
PY
}
for arch in amd64 armhf arm64; do
  deb=$DA/pellandor_${VERSION}_$arch.deb
  # --no-override: an override shipped in the package hides nothing.
  if lintian --fail-on error,warning --no-override --tag-display-limit 0 "$deb" > "$SCRATCH/lintian-$arch.log" 2>&1; then
    pass "lintian $arch: no errors or warnings"; else fail "lintian $arch"; fi
  grep -v 'root privileges' "$SCRATCH/lintian-$arch.log" || true
  cp "$deb" "$SCRATCH/pedantic-$arch.deb"
  unexplained=$(lintian_unexplained "$SCRATCH/pedantic-$arch.deb" "$A/README.md")
  [ -z "$unexplained" ] && pass "lintian -I --pedantic $arch: no tag that the README does not explain" \
    || { fail "lintian -I --pedantic $arch: $(echo $unexplained)"; cat "$SCRATCH/pedantic-$arch.deb.lintian"; }
  [ "$(dpkg-deb -f "$deb" Architecture)" = "$arch" ] && [ "$(dpkg-deb -f "$deb" Version)" = "$VERSION" ] &&
    [ "$(dpkg-deb -f "$deb" Package)" = pellandor ] && pass "$arch control: package, version, architecture" \
    || fail "$arch control: $(dpkg-deb -f "$deb" Package Version Architecture | tr '\n' ' ')"
  # No date but the commit's on the package's members and on the files in them.
  dates=$( (ar_dates "$deb"
    for part in --ctrl-tarfile --fsys-tarfile; do
      dpkg-deb "$part" "$deb" | tar tv --full-time --utc | awk '{print $4 " " $5}' |
        while read -r d; do date -u -d "$d" +%s; done
    done) | sort -u)
  [ "$dates" = "$stamp" ] && pass "$arch: every member and file dated to the commit" \
    || fail "$arch: dates other than the commit's ($stamp): $(tr '\n' ' ' <<< "$dates")"
done

# The manual, as the release files carry it: README.md without the blocks that show pictures.
MANUAL=$SCRATCH/manual.md
cmake -DINPUT="$A/README.md" -DOUTPUT="$MANUAL" -P "$A/cmake/Manual.cmake"
# links_held MANUAL DIR : every relative link of the Markdown file MANUAL (images included) names
# a file in DIR; anchors and web addresses are left alone.
links_held() {
  local target missing=0
  while read -r target; do
    [ -e "$2/$target" ] || { echo "  $1 links $target, which is not beside it"; missing=1; }
  done < <(grep -o '](\([^)#][^)]*\))' "$1" | sed 's/^](//; s/)$//' | grep -v '^[a-z]*:' || true)
  return $missing
}
# The check itself finds a link to a missing file.
printf 'See ![shot](doc/shot.png) and [the page](#top) and [site](https://example.org/).\n' > "$SCRATCH/links.md"
links_held "$SCRATCH/links.md" "$SCRATCH" > /dev/null && fail "links_held misses doc/shot.png" \
  || pass "links_held finds a link to a missing file"

# The ARM packages: ARM engines on the device's glibc, installed into scratch roots; the cross
# glibc is the stand-in for the device's libc6.
files_of() { (cd "$1" && find . -type f | LC_ALL=C sort); }
want_files=$(printf '%s\n' ./usr/games/pellandor ./usr/share/doc/pellandor/README.md.gz \
  ./usr/share/doc/pellandor/changelog.gz ./usr/share/doc/pellandor/copyright \
  ./usr/share/games/plugins/logos/pellandor.png ./usr/share/games/plugins/xboard/pellandor.eng \
  ./usr/share/man/man6/pellandor.6.gz | LC_ALL=C sort)
AMDROOT=$SCRATCH/amd64-root
dpkg-deb -x "$DA/pellandor_${VERSION}_amd64.deb" "$AMDROOT"
check_bench "amd64 package" "$AMDROOT/usr/games/pellandor"
[ "$(files_of "$AMDROOT")" = "$want_files" ] && pass "amd64: package files" || { fail "amd64 package files"; files_of "$AMDROOT"; }
zcat "$AMDROOT/usr/share/doc/pellandor/README.md.gz" | cmp -s - "$MANUAL" && pass "amd64: README.md.gz is the manual" \
  || fail "amd64: README.md.gz is not the manual"
zcat "$AMDROOT/usr/share/doc/pellandor/README.md.gz" > "$SCRATCH/amd64-README.md"
links_held "$SCRATCH/amd64-README.md" "$AMDROOT/usr/share/doc/pellandor" && pass "amd64: the manual links only files beside it" \
  || fail "amd64: the manual links files the package lacks"
cmp -s "$AMDROOT/usr/share/games/plugins/logos/pellandor.png" "$A/packaging/pellandor.png" &&
  python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(); sys.exit(not (d[:8]==b"\x89PNG\r\n\x1a\n" and struct.unpack(">II",d[16:24])==(100,50)))' \
    "$AMDROOT/usr/share/games/plugins/logos/pellandor.png" && pass "amd64: xboard logo, a 100 x 50 PNG" || fail "amd64: xboard logo"
# ARCH | binutils prefix | emulator | ELF class | machine | interpreter
while IFS='|' read -r arch triplet qemu class machine interp; do
  armdeb=$DA/pellandor_${VERSION}_$arch.deb
  ARMROOT=$SCRATCH/$arch-root
  sysroot=/usr/$triplet
  dpkg-deb -x "$armdeb" "$ARMROOT"
  engine=$ARMROOT/usr/games/pellandor
  header=$("$triplet-readelf" -h "$engine")
  grep -q "Class:.*$class" <<< "$header" && grep -q "Machine:.*$machine" <<< "$header" \
    && { [ "$arch" != armhf ] || grep -q 'Flags:.*hard-float' <<< "$header"; } \
    && "$triplet-readelf" -lW "$engine" | grep -qF "[Requesting program interpreter: $interp]" \
    && pass "$arch: engine is a dynamic $class $machine executable ($interp)" \
    || fail "$arch: engine is not a dynamic $class $machine executable on $interp"
  # Depends, from the engine itself: it needs glibc's libraries only (those of the cross libc6),
  # and libc6 at the highest GLIBC_x.y of its imported symbols (objdump -T, not the readelf -V
  # that the packaging reads).
  needed=$("$triplet-readelf" -dW "$engine" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  cross=$(dpkg -S "$sysroot/lib/libc.so.6" | cut -d: -f1)
  owners=$(for lib in $needed; do
    dpkg -S "$sysroot/lib/$lib" 2>/dev/null | cut -d: -f1 || echo "nobody:$lib"; done | sort -u)
  [ -n "$needed" ] && [ "$owners" = "$cross" ] && pass "$arch: needs glibc only: $(echo $needed)" \
    || fail "$arch: needs $(echo $needed), shipped by $(echo $owners)"
  glibc_need=$("$triplet-objdump" -T "$engine" | sed -n 's/.*(GLIBC_\([0-9.]*\)).*/\1/p' | sort -uV | tail -1)
  depends=$(dpkg-deb -f "$armdeb" Depends)
  [ -n "$glibc_need" ] && [ "$depends" = "libc6 (>= $glibc_need)" ] && [ -z "$(dpkg-deb -f "$armdeb" Pre-Depends Recommends)" ] \
    && pass "$arch Depends: $depends (the engine's highest symbol version: GLIBC_$glibc_need)" \
    || fail "$arch Depends '$depends', the engine needs GLIBC_$glibc_need"
  cross_glibc=$(dpkg-query -W -f='${Version}' "$cross")
  dpkg --compare-versions "$cross_glibc" ge "$glibc_need" && pass "$arch: the cross glibc $cross_glibc satisfies it" \
    || fail "$arch: the cross glibc $cross_glibc is older than $glibc_need"
  # The packaging's computation refuses a binary that needs more than glibc: one on the shared
  # libstdc++, and a static one.
  printf '#include <iostream>\nint main() { std::cout << "x\\n"; }\n' > "$SCRATCH/shared-cxx.cpp"
  "$triplet-g++" -o "$SCRATCH/shared-cxx-$arch" "$SCRATCH/shared-cxx.cpp"
  "$triplet-readelf" -d "$SCRATCH/shared-cxx-$arch" | grep -q 'NEEDED.*libstdc++' || fail "fixture: not linked to libstdc++.so"
  glibc_depends() {
    cmake -DPELLANDOR_DEPENDS_BINARY="$1" -DPELLANDOR_DEPENDS_READELF="$triplet-readelf" \
      -P "$A/cmake/GlibcDepends.cmake" 2>&1
  }
  [ "$(glibc_depends "$engine")" = "$depends" ] && pass "$arch: GlibcDepends.cmake on the installed engine: $depends" \
    || fail "$arch: GlibcDepends.cmake on the installed engine: $(glibc_depends "$engine")"
  # BINARY|REASON : the computation stops, naming the reason.
  for case in "$SCRATCH/shared-cxx-$arch|the engine needs libstdc++.so.6, which is not glibc's" \
    "$A/build-release/$arch-static/pellandor|needs no shared library (a static binary)"; do
    bad=${case%%|*} reason=${case#*|}
    rc=0
    out=$(glibc_depends "$bad" | tr -s ' \n' '  ') || rc=$?
    [ $rc -ne 0 ] && grep -qF -- "$reason" <<< "$out" && pass "$arch: GlibcDepends.cmake refuses ${bad#"$SCRATCH"/}: $reason" \
      || fail "$arch: GlibcDepends.cmake on $bad (rc $rc): $out"
  done
  [ -f "$ARMROOT/usr/share/man/man6/pellandor.6.gz" ] && zcat "$ARMROOT/usr/share/man/man6/pellandor.6.gz" | cmp -s - "$A/doc/pellandor.6" \
    && pass "$arch: manual page in place" || fail "$arch: manual page missing or not the source's"
  cmp -s "$ARMROOT/usr/share/games/plugins/xboard/pellandor.eng" "$A/packaging/pellandor.eng" \
    && pass "$arch: xboard plugin file in place" || fail "$arch: xboard plugin file missing or wrong"
  dpkg-deb -e "$armdeb" "$SCRATCH/$arch-control"
  grep -q 'touch "/usr/share/games/plugins/xboard/pellandor.eng"' "$SCRATCH/$arch-control/postinst" \
    && pass "$arch: postinst dates the plugin" || fail "$arch: postinst"
  check_bench "$arch package under $qemu on the cross glibc" "$qemu" -L "$sysroot" "$engine"
  # The installed engine answers as the native one (transcript key lines, UCI).
  printf 'protover 2\nshow\nshowmoves\nquit\n' > "$SCRATCH/xboard.in"
  "$qemu" -L "$sysroot" "$engine" < "$SCRATCH/xboard.in" > "$SCRATCH/$arch-xboard.out"
  "$AMDROOT/usr/games/pellandor" < "$SCRATCH/xboard.in" > "$SCRATCH/amd64-xboard.out"
  cmp -s "$SCRATCH/$arch-xboard.out" "$SCRATCH/amd64-xboard.out" && pass "$arch: installed engine's session equals amd64's" \
    || { fail "$arch: installed engine's session differs"; diff "$SCRATCH/amd64-xboard.out" "$SCRATCH/$arch-xboard.out" | head; }
  # The packages install the same files, and no lintian override.
  [ "$(files_of "$ARMROOT")" = "$want_files" ] && pass "$arch: package files" || { fail "$arch package files"; files_of "$ARMROOT"; }
  for f in $want_files; do
    [ "$f" = ./usr/games/pellandor ] || cmp -s "$AMDROOT/$f" "$ARMROOT/$f" || fail "$f differs between amd64 and $arch"
  done
  [ "$(dpkg-deb -f "$armdeb" Suggests)" = "$(dpkg-deb -f "$DA/pellandor_${VERSION}_amd64.deb" Suggests)" ] \
    && [ "$(dpkg-deb -f "$armdeb" Maintainer)" = "$(dpkg-deb -f "$DA/pellandor_${VERSION}_amd64.deb" Maintainer)" ] \
    && pass "$arch: Suggests and Maintainer as amd64's" || fail "$arch: Suggests or Maintainer differ from amd64's"
  no_build_path "$engine"
done <<'ARCHES'
armhf|arm-linux-gnueabihf|qemu-arm|ELF32|ARM|/lib/ld-linux-armhf.so.3
arm64|aarch64-linux-gnu|qemu-aarch64|ELF64|AArch64|/lib/ld-linux-aarch64.so.1
ARCHES
no_build_path "$AMDROOT/usr/games/pellandor"

echo "== tarballs"
SOURCE=pellandor-$VERSION.tar.gz
SOURCE_SHA=$(sha256sum "$DA/$SOURCE" | cut -d' ' -f1)
MAINTAINER=$(dpkg-deb -f "$DA/pellandor_${VERSION}_amd64.deb" Maintainer)
# The book's licence statement as the release files carry it.
sed "s/@VERSION@/$VERSION/g" "$A/packaging/book-licence.txt" > "$SCRATCH/book-licence.txt"
# check_notices DIR EXT PACKAGE:FILE... : DIR/notices holds the Debian copyright files of the
# libraries built in, as the build machine's packages have them (C library and GCC's or
# MinGW-w64's runtime), and notices/common-licenses/ the full text (files ending in EXT) of every
# licence of /usr/share/common-licenses that they name, and of the GPL version 2, the book's.
check_notices() {
  local dir=$1 ext=$2 f ok=1 names name
  shift 2
  [ "$(find "$dir/notices" -maxdepth 1 -type f | wc -l)" -eq $# ] || { echo "  not $# copyright files"; ok=0; }
  for f in "$@"; do
    tr -d '\r' < "$dir/notices/${f##*:}" | cmp -s - "/usr/share/doc/${f%%:*}/copyright" || { echo "  notices/${f##*:}"; ok=0; }
  done
  names=$( (echo GPL-2; find "$dir/notices" -maxdepth 1 -type f -exec cat {} + |
    grep -o '/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9+]' | sed 's|.*/||') | LC_ALL=C sort -u)
  for name in $names; do
    tr -d '\r' < "$dir/notices/common-licenses/$name$ext" 2> /dev/null | cmp -s - "/usr/share/common-licenses/$name" \
      || { echo "  notices/common-licenses/$name$ext is not /usr/share/common-licenses/$name"; ok=0; }
  done
  [ "$(ls "$dir/notices/common-licenses" | sed "s/$ext\$//" | LC_ALL=C sort)" = "$names" ] \
    || { echo "  common-licenses holds $(ls "$dir/notices/common-licenses" | tr '\n' ' ')"; ok=0; }
  [ $ok -eq 1 ]
}
# check_copying DIR FILE SEP : DIR/FILE (COPYING or COPYING.txt; SEP the path separator it writes)
# has the book's licence statement, names the source tarball with its checksum, and every
# notices file it names is there.
check_copying() {
  local dir=$1 file=$2 sep=$3 text named ok=1
  text=$(tr -d '\r' < "$dir/$file")
  [[ $text == *"$(cat "$SCRATCH/book-licence.txt")"* ]] || { echo "  $file lacks the book's licence"; ok=0; }
  grep -qF -- "$SOURCE (SHA-256 $SOURCE_SHA)" <<< "$text" || { echo "  $file does not name $SOURCE with its SHA-256"; ok=0; }
  for named in $(grep -o "notices[$sep][A-Za-z0-9._$sep-]*[A-Za-z0-9]" <<< "$text" | sort -u); do
    [ -e "$dir/${named//\\//}" ] || { echo "  $file names $named, which is not there"; ok=0; }
  done
  [ $ok -eq 1 ]
}
# check_tarball NAME : the tarball holds exactly NAME/ with the engine, manual page, manual,
# licences and notices.
check_tarball() {
  local name=$1 list
  list=$(tar tzf "$DA/$name.tar.gz" | grep -v '^[^/]*/notices/.' | LC_ALL=C sort)
  [ "$list" = "$(printf '%s\n' "$name/" "$name/COPYING" "$name/LICENSE" "$name/README.md" "$name/notices/" \
    "$name/pellandor" "$name/pellandor.6")" ] && pass "$name: contents" || { fail "$name contents"; echo "$list"; }
  tar xzf "$DA/$name.tar.gz" -C "$SCRATCH"
  cmp -s "$SCRATCH/$name/pellandor.6" "$A/doc/pellandor.6" && cmp -s "$SCRATCH/$name/LICENSE" "$A/LICENSE" \
    && cmp -s "$SCRATCH/$name/README.md" "$MANUAL" && pass "$name: texts are the sources' and the manual" || fail "$name: texts"
  links_held "$SCRATCH/$name/README.md" "$SCRATCH/$name" && pass "$name: the manual links only files beside it" \
    || fail "$name: the manual links files the tarball lacks"
  [ "$(tar tvzf "$DA/$name.tar.gz" | awk '{print $2}' | sort -u)" = "0/0" ] && pass "$name: owned by 0/0" \
    || fail "$name: owners"
  check_copying "$SCRATCH/$name" COPYING / && pass "$name: COPYING: the book's GPL-2.0, the source and its checksum" \
    || fail "$name: COPYING"
  no_build_path "$SCRATCH/$name/pellandor"
}
# check_lgpl NAME LIBC-PACKAGE : COPYING gives what the LGPL-2.1 asks of the static C library:
# the relinking means and a written offer of the library's source, which it names as Debian's
# source package of LIBC-PACKAGE, signed by the packages' maintainer.
check_lgpl() {
  local text src
  text=$(cat "$SCRATCH/$1/COPYING")
  src=$(dpkg-query -W -f='${source:Package} ${source:Version}' "$2")
  grep -qF "Debian's source package $src" <<< "$text" && grep -qF -- "-B DIR -L DIR" <<< "$text" \
    && grep -q '^Written offer\|Written offer:' <<< "$text" && grep -qxF "$MAINTAINER," <<< "$text" \
    && pass "$1: COPYING relinks the C library and offers its source ($src), signed $MAINTAINER" \
    || fail "$1: COPYING lacks the LGPL's relinking means or written offer for $src by $MAINTAINER"
}
# check_static TRIPLET-PREFIX ENGINE GCC : static-pie (ELF type DYN, no interpreter, no library)
# when the C library of GCC has rcrt1.o, else a static ET_EXEC; prints which.
check_static() {
  local type
  type=$("${1}readelf" -h "$2" | sed -n 's/^ *Type: *\([A-Z]*\).*/\1/p')
  not_dynamic "${1}readelf" "$2" || { echo "dynamic"; return 1; }
  if [ -f "$("$3" -print-file-name=rcrt1.o)" ]; then
    [ "$type" = DYN ] && echo "static-pie"
  else
    [ "$type" = EXEC ] && echo "static (ET_EXEC: the C library has no rcrt1.o for static-pie)"
  fi
}
x86=pellandor-$VERSION-linux-x86_64
check_tarball "$x86"
grep -q 'Machine:.*X86-64' <<< "$(readelf -h "$SCRATCH/$x86/pellandor")" && how=$(check_static "" "$SCRATCH/$x86/pellandor" gcc) \
  && pass "$x86: $how x86-64 engine" || fail "$x86: engine not a static-pie x86-64 one"
check_notices "$SCRATCH/$x86" "" libc6-dev:libc6-dev.copyright gcc-12-base:gcc-12-base.copyright \
  && pass "$x86: notices of glibc and GCC's runtime, and the licence texts they name" || fail "$x86: notices"
check_lgpl "$x86" libc6-dev
check_bench "$x86 tarball" "$SCRATCH/$x86/pellandor"
# NAME | binutils prefix | emulator | machine | cross glibc package
while IFS='|' read -r arm triplet qemu machine libc; do
  arm=pellandor-$VERSION-linux-$arm
  check_tarball "$arm"
  arm_hdr=$("$triplet-readelf" -h "$SCRATCH/$arm/pellandor")
  grep -q "Machine:.*$machine" <<< "$arm_hdr" && { [ "$qemu" != qemu-arm ] || grep -q 'Flags:.*hard-float' <<< "$arm_hdr"; } \
    && how=$(check_static "$triplet-" "$SCRATCH/$arm/pellandor" "$triplet-gcc") && pass "$arm: $how $machine engine" \
    || fail "$arm: engine not static (static-pie where the C library allows) $machine"
  check_notices "$SCRATCH/$arm" "" "$libc:$libc.copyright" gcc-12-cross-base:gcc-12-cross-base.copyright \
    && pass "$arm: notices of glibc and GCC's runtime, and the licence texts they name" || fail "$arm: notices"
  check_lgpl "$arm" "$libc"
  check_bench "$arm tarball under $qemu" "$qemu" "$SCRATCH/$arm/pellandor"
done <<'TARBALLS'
armhf|arm-linux-gnueabihf|qemu-arm|ARM|libc6-dev-armhf-cross
aarch64|aarch64-linux-gnu|qemu-aarch64|AArch64|libc6-dev-arm64-cross
TARBALLS

# The relinking means that COPYING gives, tried: the x86-64 engine built from the source tarball
# with COPYING's command, its C library taken from a folder of its own (a copy of the system's).
echo "== relinking with a C library of one's own"
RELINK=$SCRATCH/relink
mkdir -p "$RELINK/libc"
tar -C "$RELINK" -xzf "$DA/$SOURCE"
multiarch=$(gcc -print-multiarch)
for f in libc.a libm.a libpthread.a libdl.a librt.a libc_nonshared.a rcrt1.o crt1.o crti.o crtn.o; do
  [ -f "/usr/lib/$multiarch/$f" ] && cp "/usr/lib/$multiarch/$f" "$RELINK/libc/"
done
command=$(grep -m1 '^  cmake -S pellandor-' "$SCRATCH/$x86/COPYING")
flags=$(sed -n 's/.*-DCMAKE_EXE_LINKER_FLAGS=\([^ ]*\).*/\1/p' <<< "$command")
relink_args=$(sed -e 's/^  cmake //' -e 's/ -DCMAKE_EXE_LINKER_FLAGS=[^ ]*//' <<< "$command")
# shellcheck disable=SC2086
(cd "$RELINK" && cmake $relink_args "-DCMAKE_EXE_LINKER_FLAGS=$flags -B $RELINK/libc -L $RELINK/libc -Wl,--trace" \
  > "$RELINK/configure.log" 2>&1 && cmake --build build -j "$JOBS" --target pellandor > "$RELINK/build.log" 2>&1) \
  || { tail -20 "$RELINK/configure.log" "$RELINK/build.log"; fail "relinking: the build of COPYING's command"; }
grep -qxF "$RELINK/libc/libc.a" "$RELINK/build.log" && ! grep -qE "^/usr/lib/$multiarch/libc\.a$" "$RELINK/build.log" \
  && pass "relinking: COPYING's command links the C library of the folder given ($flags -B DIR -L DIR)" \
  || fail "relinking: the linker did not take libc.a from $RELINK/libc"
check_bench "the relinked engine" "$RELINK/build/pellandor"

echo "== Windows zip"
win=pellandor-$VERSION-windows-x86_64
zip=$DA/$win.zip
list=$(unzip -Z1 "$zip" | grep -v "^$win/notices/common-licenses/" | LC_ALL=C sort)
[ "$list" = "$(printf '%s\n' "$win/COPYING.txt" "$win/LICENSE.txt" "$win/README.md" "$win/README.txt" "$win/logo.bmp" \
  "$win/notices/gcc-mingw-w64-base.txt" "$win/notices/mingw-w64-x86-64-dev.txt" "$win/pellandor.bmp" "$win/pellandor.exe")" ] \
  && pass "$win: contents" || { fail "$win contents"; echo "$list"; }
unzip -q "$zip" -d "$SCRATCH"
exe=$SCRATCH/$win/pellandor.exe
x86_64-w64-mingw32-objdump -f "$exe" | grep -q 'file format pei-x86-64' && pass "$win: 64-bit Windows executable" \
  || fail "$win: not a 64-bit Windows executable"
# Only Windows' own DLLs are imported.
dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\tDLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
foreign=$(grep -vxE 'kernel32\.dll|msvcrt\.dll|advapi32\.dll|user32\.dll|ws2_32\.dll|ucrtbase\.dll|api-ms-win-.*\.dll' <<< "$dlls" || true)
[ -n "$dlls" ] && [ -z "$foreign" ] && pass "$win: imports Windows' own DLLs only: $(echo $dlls)" \
  || fail "$win: imports $(echo $dlls)"
# Hardening: relocatable anywhere (ASLR, 64-bit addresses), no code run from data (DEP); the
# load configuration directory when the toolchain's runtime gives one (_load_config_used).
pe=$(x86_64-w64-mingw32-objdump -p "$exe")
for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
  grep -qw "$flag" <<< "$pe" || fail "$win: pellandor.exe lacks $flag"
done
grep -q 'Base Relocation Directory \[\.reloc\]' <<< "$pe" && pass "$win: pellandor.exe is DYNAMIC_BASE, HIGH_ENTROPY_VA, NX_COMPAT with relocations" \
  || fail "$win: pellandor.exe has no relocations"
load_config=$(sed -n 's/^Entry a \([0-9a-f]*\) \([0-9a-f]*\) Load Configuration Directory.*/\2/p' <<< "$pe")
crt_gives=0
for lib in /usr/x86_64-w64-mingw32/lib/*.a "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")"/*.a; do
  # (grep -q on a here-string: in a pipe it could stop nm early, and pipefail would count that)
  grep -q ' [DRB] _load_config_used$' <<< "$(x86_64-w64-mingw32-nm "$lib" 2> /dev/null)" && crt_gives=1 && break
done
if [ $crt_gives -eq 1 ]; then
  [ "$load_config" != 00000000 ] && pass "$win: load configuration directory ($load_config bytes)" \
    || fail "$win: the toolchain gives _load_config_used, the .exe has no load configuration directory"
else
  echo "note: $win: MinGW-w64 $(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev) gives no _load_config_used: no load configuration directory (size $load_config)"
fi
crlf=(README.txt README.md LICENSE.txt COPYING.txt notices/gcc-mingw-w64-base.txt notices/mingw-w64-x86-64-dev.txt)
for f in "$SCRATCH/$win"/notices/common-licenses/*.txt; do crlf+=("notices/common-licenses/$(basename "$f")"); done
bad_endings=""
for t in "${crlf[@]}"; do
  f=$SCRATCH/$win/$t
  lines=$(wc -l < "$f")
  [ "$lines" -gt 0 ] && [ "$(grep -c $'\r$' "$f")" -eq "$lines" ] && [ "$(tail -c 2 "$f" | od -An -c | tr -d ' ')" = '\r\n' ] \
    || bad_endings+=" $t"
done
[ -z "$bad_endings" ] && pass "$win: every line of its ${#crlf[@]} text files ends in CR LF" || fail "$win: line endings of$bad_endings"
tr -d '\r' < "$SCRATCH/$win/LICENSE.txt" | cmp -s - "$A/LICENSE" && tr -d '\r' < "$SCRATCH/$win/README.txt" |
  cmp -s - "$A/packaging/windows/README.txt" && tr -d '\r' < "$SCRATCH/$win/README.md" | cmp -s - "$MANUAL" \
  && pass "$win: texts are the sources' and the manual" || fail "$win: texts"
check_notices "$SCRATCH/$win" .txt gcc-mingw-w64-base:gcc-mingw-w64-base.txt mingw-w64-x86-64-dev:mingw-w64-x86-64-dev.txt \
  && pass "$win: notices of GCC's and MinGW-w64's runtime, and the licence texts they name" || fail "$win: notices"
check_copying "$SCRATCH/$win" COPYING.txt '\\' && pass "$win: COPYING.txt: the book's GPL-2.0, the source and its checksum" \
  || fail "$win: COPYING.txt"
tr -d '\r' < "$SCRATCH/$win/README.md" > "$SCRATCH/win-README.md"
links_held "$SCRATCH/win-README.md" "$SCRATCH/$win" && pass "$win: the manual links only files beside it" \
  || fail "$win: the manual links files the zip lacks"
# Every file that README.txt names is in the folder.
for named in $(grep -o '[A-Za-z0-9_.-]*\.\(md\|txt\|bmp\)' "$SCRATCH/$win/README.txt" | sort -u); do
  [ -f "$SCRATCH/$win/$named" ] || fail "$win/README.txt names $named, which the zip lacks"
done
# The logos beside the .exe: WinBoard's logo.bmp and Arena's pellandor.bmp, the xboard logo's
# picture as a 100 x 50 Windows bitmap of 24 bits.
python3 - "$SCRATCH/$win/logo.bmp" "$A/packaging/pellandor.png" <<'PY' && cmp -s "$SCRATCH/$win/logo.bmp" "$SCRATCH/$win/pellandor.bmp" \
  && pass "$win: logo.bmp and pellandor.bmp, the xboard logo as a 100 x 50 24-bit bitmap" || fail "$win: logos"
import struct, sys, zlib
bmp = open(sys.argv[1], "rb").read()
magic, size, _, _, offset = struct.unpack("<2sIHHI", bmp[:14])
hsize, width, height, planes, bits, compression = struct.unpack("<IiiHHI", bmp[14:34])
assert (magic, size, hsize, width, height, planes, bits, compression) == (b"BM", len(bmp), 40, 100, 50, 1, 24, 0), "header"
png = open(sys.argv[2], "rb").read()
pos, idat = 8, b""
while pos < len(png):
    n, kind = struct.unpack(">I4s", png[pos:pos + 8])
    if kind == b"IDAT":
        idat += png[pos + 8:pos + 8 + n]
    pos += 12 + n
raw = zlib.decompress(idat)  # RGB rows, filter byte 0 (packaging/art/draw.py)
for y in range(50):
    row = raw[y * 301 + 1:(y + 1) * 301]
    pixels = bmp[offset + (49 - y) * 300:offset + (50 - y) * 300]
    assert all(pixels[3 * x:3 * x + 3] == row[3 * x:3 * x + 3][::-1] for x in range(100)), f"row {y}"
PY
# README.txt sets the engine up in Arena, Cute Chess and BanksiaGUI (and WinBoard) as
# "pellandor.exe -gui".
python3 - "$SCRATCH/$win/README.txt" <<'PY' && pass "$win: README.txt sets up Arena, Cute Chess, BanksiaGUI and WinBoard with -gui" \
  || fail "$win: README.txt's GUI set-ups"
import re, sys
text = open(sys.argv[1], newline="").read().replace("\r\n", "\n")
entries = dict(re.findall(r"^([A-Za-z][A-Za-z ]+):\s+(.*?)(?=^[A-Za-z][A-Za-z ]+:\s|^\S|\Z)", text.split("GUIs\n----\n")[1].split("\n\n")[0] + "\n", re.M | re.S))
missing = [gui for gui in ("Arena", "Cute Chess", "BanksiaGUI", "WinBoard") if "-gui" not in entries.get(gui, "")]
old = [gui for gui, body in entries.items() if "-safetime" in body or "-stdmoves" in body]
if missing or old:
    sys.exit(f"  no -gui set-up for {missing}; older switches for {old}")
PY
# Version information and icon, as Windows' file properties show them.
if python3 "$A/tests/suites/pe_resources.py" "$SCRATCH/$win/pellandor.exe" "$A/packaging/windows/pellandor.ico" \
  > "$SCRATCH/pe.txt"; then
  expect() { grep -qxF -- "$1" "$SCRATCH/pe.txt" || { echo "  version information lacks $1"; return 1; }; }
  expect ProductName=Pellandor && expect "ProductVersion=$VERSION" && expect "FileVersion=$VERSION" \
    && expect "FixedFileVersion=$VERSION.0.0" && expect OriginalFilename=pellandor.exe \
    && grep -q '^FileDescription=.*chess engine' "$SCRATCH/pe.txt" && expect "icon=the images of pellandor.ico" \
    && pass "$win: version information $VERSION and the icon's $(sed -n 's/^icons=//p' "$SCRATCH/pe.txt") images" \
    || { fail "$win: version information"; cat "$SCRATCH/pe.txt"; }
else
  fail "$win: no version information or icon"; cat "$SCRATCH/pe.txt"
fi
no_build_path "$exe"

if [ -f "$A/web/build.sh" ]; then
  echo "== web bundle"
  web=pellandor-$VERSION-web
  [ "$(unzip -Z1 "$DA/$web.zip" | LC_ALL=C sort)" = "$(cd "$A/build-web/site" && find . -type f | sed "s|^\./|$web/|" | LC_ALL=C sort)" ] \
    && pass "$web: the site's files" || fail "$web: not the files of build-web/site"
  [[ $(cat "$A/build-web/site/THIRD-PARTY-NOTICES.txt") == *"$(cat "$SCRATCH/book-licence.txt")"* ]] \
    && grep -q "^== Emscripten $(cat /usr/share/emscripten/emscripten-version.txt | tr -d '"') (Debian's emscripten $(dpkg-query -W -f='${Version}' emscripten))" \
      "$A/build-web/site/THIRD-PARTY-NOTICES.txt" \
    && pass "$web: THIRD-PARTY-NOTICES.txt names the book's GPL-2.0 and Emscripten's runtime and libraries" \
    || fail "$web: THIRD-PARTY-NOTICES.txt lacks the book's licence or Emscripten"
fi

echo "== licences in the packages"
# The copyright file: a paragraph of its own for the book's tables, under GPL-2, and the licence
# paragraph it names (lintian checks the format).
python3 - "$AMDROOT/usr/share/doc/pellandor/copyright" <<'PY' && pass "copyright: the book's tables under GPL-2, from scid.eco" \
  || fail "copyright: no GPL-2 paragraph for src/book/book_lines.cpp"
import re, sys
paragraphs = [p for p in open(sys.argv[1]).read().split("\n\n") if p.strip()]
def field(p, name):
    m = re.search(rf"^{name}: ?(.*(?:\n .*)*)", p, re.M | re.I)
    return m.group(1) if m else None
book = [p for p in paragraphs if (field(p, "Files") or "").split() == ["src/book/book_lines.cpp"]]
assert book and field(book[0], "License") == "GPL-2" and "scid.eco" in book[0] and "Shane Hudson" in book[0], "book paragraph"
assert any(field(p, "License").startswith("GPL-2\n") for p in paragraphs if field(p, "License") and not field(p, "Files")), "GPL-2 text"
PY

echo "== source tarball"
# The commit's tree, every file with its bytes and mode, under pellandor-V/, dated to the commit;
# packaging/committer filled in with the commit's committer.
python3 - "$DA/$SOURCE" "$ROOT" "$commit" "pellandor-$VERSION" "$stamp" <<'PY' && pass "$SOURCE: the tree of ${commit:0:7}" \
  || fail "$SOURCE: not the commit's tree"
import subprocess, sys, tarfile
tarball, root, commit, prefix, stamp = sys.argv[1:]
git = lambda *a: subprocess.run(["git", "-C", root, *a], capture_output=True, check=True).stdout
tree = {}
for line in git("ls-tree", "-r", "-z", commit).split(b"\0"):
    if line:
        meta, path = line.split(b"\t", 1)
        mode, kind, sha = meta.split()
        tree[path.decode()] = (mode.decode(), sha.decode())
seen = set()
with tarfile.open(tarball) as t:
    for m in t.getmembers():
        if m.name == "pax_global_header" or m.isdir():
            continue
        assert m.name.startswith(prefix + "/"), m.name
        path = m.name[len(prefix) + 1:]
        assert path in tree, f"{path} is not in the commit"
        mode, sha = tree[path]
        assert m.mtime == int(stamp), f"{path}: date {m.mtime}"
        assert (m.mode & 0o111 != 0) == (mode == "100755"), f"{path}: mode {oct(m.mode)}"
        data = t.extractfile(m).read()
        if path == "packaging/committer":
            assert data == git("log", "-1", "--format=%cn <%ce>", commit), "packaging/committer"
        else:
            assert data == git("cat-file", "blob", sha), f"{path}: bytes"
        seen.add(path)
missing = set(tree) - seen
assert not missing, f"missing {sorted(missing)[:5]}"
PY
cmp -s "$DA/$SOURCE" "$DA/pellandor_$VERSION.orig.tar.gz" && pass "pellandor_$VERSION.orig.tar.gz is the source tarball" \
  || fail "pellandor_$VERSION.orig.tar.gz differs from $SOURCE"

echo "== build record"
# Deb822 fields; the checksums of every other release file; the packages' versions as installed
# here; the compilers that built the engines; each tree's CMake arguments.
python3 - "$DA" "pellandor-$VERSION-release.buildinfo" "$commit" "$(g++ --version | head -1)" \
  "$(x86_64-w64-mingw32-g++-posix --version | head -1)" <<'PY' && pass "release.buildinfo: checksums, package versions, compilers, trees" \
  || fail "release.buildinfo"
import hashlib, os, re, subprocess, sys
dist, name, commit, gxx, mingw = sys.argv[1:]
text = open(os.path.join(dist, name)).read()
fields, key = {}, None
for line in text.splitlines():
    if line.startswith(" "):
        fields[key].append(line[1:])
    else:
        key, _, value = line.partition(": ") if ": " in line else line.partition(":")
        fields[key] = [value] if value else []
assert fields["Commit"] == [commit] and fields["Format"] == ["1.0"] and fields["Source"] == ["pellandor"], "header"
sums = {l.split()[2]: (l.split()[0], int(l.split()[1])) for l in fields["Checksums-Sha256"]}
others = sorted(f for f in os.listdir(dist) if f not in (name, "SHA256SUMS"))
assert sorted(sums) == others, f"checksums of {sorted(sums)}, files {others}"
for f, (sha, size) in sums.items():
    data = open(os.path.join(dist, f), "rb").read()
    assert hashlib.sha256(data).hexdigest() == sha and len(data) == size, f
deps = [re.fullmatch(r"(\S+) \(= (\S+)\),?", l).groups() for l in fields["Installed-Build-Depends"]]
for required in ("g++-12", "libc6-dev", "libstdc++-12-dev", "g++-12-arm-linux-gnueabihf", "g++-12-aarch64-linux-gnu",
                 "g++-mingw-w64-x86-64-posix", "mingw-w64-x86-64-dev", "cmake", "emscripten"):
    assert required in dict(deps), f"no {required}"
for pkg, version in deps:
    have = subprocess.run(["dpkg-query", "-W", "-f=${Version}", pkg], capture_output=True, text=True).stdout
    assert have == version, f"{pkg} {version}, installed {have}"
assert f" g++: {gxx}" in "\n".join(" " + l for l in fields["Compilers"]) or f"g++: {gxx}" in fields["Compilers"], "g++"
assert f"x86_64-w64-mingw32-g++-posix: {mingw}" in fields["Compilers"], "mingw"
trees = dict(l.split(": ", 1) for l in fields["Trees"])
assert "-DCMAKE_EXE_LINKER_FLAGS=-static-pie" in trees["amd64-static"], trees["amd64-static"]
assert all("-DPELLANDOR_RELATIVE_PATHS=ON" in t for k, t in trees.items() if k != "wasm"), "trees"
PY
no_build_path "$DA/pellandor-$VERSION-release.buildinfo"

echo "== Debian source package, built with Debian's tools"
# Unpacked with dpkg-source and built with dpkg-buildpackage -us -uc in a clean folder, offline:
# the binary package and its -dbgsym, the native tests run by dh_auto_test.
DEBSRC=$SCRATCH/debian-source
mkdir -p "$DEBSRC"
cp "$DA/pellandor_$DEBIAN_VERSION.dsc" "$DA/pellandor_$DEBIAN_VERSION.debian.tar.xz" "$DA/pellandor_$VERSION.orig.tar.gz" "$DEBSRC/"
(cd "$DEBSRC" && dpkg-source -x "pellandor_$DEBIAN_VERSION.dsc" > dpkg-source.log 2>&1) || { cat "$DEBSRC/dpkg-source.log"; fail "dpkg-source -x"; }
start=$SECONDS
(cd "$DEBSRC/pellandor-$VERSION" && DEB_BUILD_OPTIONS=parallel=$JOBS offline dpkg-buildpackage -us -uc > ../build.log 2>&1) \
  && pass "dpkg-buildpackage -us -uc, offline ($((SECONDS - start)) s)" || { tail -40 "$DEBSRC/build.log"; fail "dpkg-buildpackage"; }
arch=$(dpkg --print-architecture)
ddeb=$DEBSRC/pellandor_${DEBIAN_VERSION}_$arch.deb
dbgsym=$DEBSRC/pellandor-dbgsym_${DEBIAN_VERSION}_$arch.deb
grep -qE '^100% tests passed, 0 tests failed out of [0-9]+' "$DEBSRC/build.log" \
  && pass "dh_auto_test: $(grep -oE 'tests passed, 0 tests failed out of [0-9]+' "$DEBSRC/build.log")" || fail "dh_auto_test did not pass"
# Built with dpkg-buildflags' flags (the stack protector, which the upstream build leaves out,
# comes from them), warnings not errors, libgcc not built in.
compile=$(grep -m1 -E ' -c .*/src/frontend/engine\.cpp$' "$DEBSRC/build.log" || true)
want_flags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS | sed 's/-ffile-prefix-map=[^ ]*//')
missing_flags=""
for f in $want_flags $(dpkg-buildflags --get CPPFLAGS); do grep -qF -- " $f " <<< "$compile " || missing_flags+=" $f"; done
[ -n "$compile" ] && [ -z "$missing_flags" ] && ! grep -qE -- '-Werror( |$)' <<< "$compile" \
  && pass "compiled with dpkg-buildflags' flags, without -Werror" || fail "compile line lacks$missing_flags: $compile"
DROOT=$SCRATCH/debian-root
dpkg-deb -x "$ddeb" "$DROOT" && dpkg-deb -x "$dbgsym" "$DROOT"
dengine=$DROOT/usr/games/pellandor
grep -q '__stack_chk_fail' <<< "$(readelf -sW --dyn-syms "$dengine")" \
  && grep -q 'NEEDED.*libgcc_s\.so\.1' <<< "$(readelf -dW "$dengine")" && ! grep -q '\.symtab' <<< "$(readelf -SW "$dengine")" \
  && pass "the engine: stripped, stack protector from dpkg-buildflags, libgcc_s.so.1 linked dynamically" \
  || fail "the Debian build's engine: not stripped, no stack protector, or libgcc built in"
build_id=$(readelf -n "$dengine" | sed -n 's/.*Build ID: \([0-9a-f]*\)/\1/p')
debug=$DROOT/usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug
[ -n "$build_id" ] && [ -f "$debug" ] && grep -q '\.debug_info' <<< "$(readelf -SW "$debug" 2> /dev/null)" \
  && pass "pellandor-dbgsym: the engine's debug information (build id $build_id)" || fail "pellandor-dbgsym"
check_bench "the Debian build's engine" "$dengine"
# The autopkgtest's command, on the unpacked engine.
test_command=$(sed -n 's/^Test-Command: //p' "$DEBSRC/pellandor-$VERSION/debian/tests/control" | sed "s|/usr/games/pellandor|$dengine|")
sh -c "$test_command" > /dev/null && pass "debian/tests/control: its benchmark test passes" || fail "debian/tests/control"
dfiles=$(files_of "$DROOT" | grep -v '^./usr/lib/debug/')
[ "$dfiles" = "$(printf '%s\n' $want_files ./usr/share/doc/pellandor/changelog.Debian.gz | LC_ALL=C sort)" ] \
  && zcat "$DROOT/usr/share/doc/pellandor/changelog.gz" | cmp -s - "$A/NEWS" \
  && pass "the Debian build's package: the CPack package's files, changelog.Debian.gz, NEWS as changelog.gz" \
  || { fail "the Debian build's package files"; echo "$dfiles"; }
cmp -s "$DROOT/usr/share/doc/pellandor/copyright" "$A/packaging/copyright" && pass "its copyright is packaging/copyright" \
  || fail "the Debian build's copyright file"
# lintian on the source package and on the upload: no error, and every tag that -I --pedantic
# shows is explained in the README.
changes=$DEBSRC/pellandor_${DEBIAN_VERSION}_$arch.changes
for f in "$DEBSRC/pellandor_$DEBIAN_VERSION.dsc" "$changes"; do
  lintian --fail-on error --no-override --tag-display-limit 0 "$f" > "$SCRATCH/lintian-source.log" 2>&1 \
    && pass "lintian $(basename "$f"): no error" || { fail "lintian $(basename "$f")"; cat "$SCRATCH/lintian-source.log"; }
  unexplained=$(lintian_unexplained "$f" "$A/README.md")
  [ -z "$unexplained" ] && pass "lintian -I --pedantic $(basename "$f"): $(grep -c . "$f.lintian" || true) tags, each explained in the README" \
    || { fail "lintian -I --pedantic $(basename "$f"): $(echo $unexplained)"; cat "$f.lintian"; }
done

echo "== npm package"
# Installed from its file into an empty project, offline (it needs no other package).
NPMP=$SCRATCH/npm-project
mkdir -p "$NPMP"
(cd "$NPMP" && npm init -y > /dev/null && offline npm install --offline --no-audit --no-fund --loglevel=error \
  "$DA/pellandor-$VERSION.0.tgz" > "$SCRATCH/npm-install.log" 2>&1) \
  && pass "npm install pellandor-$VERSION.0.tgz into an empty project, offline" || { cat "$SCRATCH/npm-install.log"; fail "npm install"; }
PKG=$NPMP/node_modules/pellandor
node - "$PKG" "$VERSION" <<'JS' && pass "package.json: name, version, licence, exports, types, bin" || fail "the npm package's package.json"
const [dir, version] = process.argv.slice(2)
const p = require(`${dir}/package.json`)
const want = {name: 'pellandor', version: `${version}.0`, license: 'MIT AND GPL-2.0-only', type: 'module', types: './index.d.ts'}
for (const [k, v] of Object.entries(want)) if (p[k] !== v) throw new Error(`${k}: ${p[k]}`)
if (p.bin.pellandor !== 'bin/pellandor.cjs' || p.exports['.'].default !== './index.js' || p.exports['.'].types !== './index.d.ts') throw new Error('entries')
JS
npm_files=$(cd "$PKG" && find . -type f | LC_ALL=C sort)
[ "$npm_files" = "$(printf '%s\n' ./COPYING ./LICENSE ./LICENSE.GPL-2 ./README.md ./THIRD-PARTY-NOTICES.txt ./bin/pellandor.cjs \
  ./engine/pellandor-node.cjs ./engine/pellandor-web.js ./engine/pellandor-web.wasm ./engine/pellandor-worker.js \
  ./index.d.ts ./index.js ./package.json "./source/$SOURCE" | LC_ALL=C sort)" ] && pass "npm package: its files" \
  || { fail "npm package files"; echo "$npm_files"; }
cmp -s "$PKG/source/$SOURCE" "$DA/$SOURCE" && cmp -s "$PKG/LICENSE" "$A/LICENSE" && cmp -s "$PKG/LICENSE.GPL-2" /usr/share/common-licenses/GPL-2 \
  && cmp -s "$PKG/README.md" "$A/packaging/npm/README.md" && cmp -s "$PKG/engine/pellandor-web.wasm" "$A/build-wasm/pellandor-web.wasm" \
  && [[ $(cat "$PKG/COPYING") == *"$(cat "$SCRATCH/book-licence.txt")"* ]] && grep -q '^== Emscripten .*musl\|^  - musl' "$PKG/THIRD-PARTY-NOTICES.txt" \
  && pass "npm package: the source tarball, the licences (MIT, GPL-2 with the book's statement), Emscripten's notices" \
  || fail "npm package: licences, notices or source"
# npx pellandor: the engine on standard input and output, both protocols, as the native one.
printf '#!/bin/sh\ncd "%s" && exec %s npx --no -- pellandor "$@"\n' "$NPMP" "${OFFLINE[*]}" > "$SCRATCH/npx-pellandor"
chmod +x "$SCRATCH/npx-pellandor"
npx_engine() { "$SCRATCH/npx-pellandor" "$@"; }
npx_engine < "$SCRATCH/xboard.in" > "$SCRATCH/npx-xboard.out"
cmp -s "$SCRATCH/npx-xboard.out" "$SCRATCH/amd64-xboard.out" && pass "npx pellandor: an xboard session as the amd64 package's engine" \
  || { fail "npx pellandor: xboard session"; diff "$SCRATCH/amd64-xboard.out" "$SCRATCH/npx-xboard.out" | head; }
printf 'uci\nisready\nposition startpos moves e2e4\ngo depth 4\nquit\n' > "$SCRATCH/uci.in"
npx_engine -stdmoves < "$SCRATCH/uci.in" > "$SCRATCH/npx-uci.out"
"$AMDROOT/usr/games/pellandor" -stdmoves < "$SCRATCH/uci.in" | grep -v '^info time\|^info depth' > "$SCRATCH/amd64-uci.out"
grep -v '^info time\|^info depth' "$SCRATCH/npx-uci.out" | cmp -s - "$SCRATCH/amd64-uci.out" && grep -qx 'bestmove [a-h][1-8][a-h][1-8]' "$SCRATCH/npx-uci.out" \
  && pass "npx pellandor -stdmoves: a UCI session as the native engine's (times aside)" || { fail "npx pellandor: UCI session"; tail -3 "$SCRATCH/npx-uci.out"; }
[ "$(npx_engine --version)" = "Pellandor $VERSION QZ" ] && pass "npx pellandor --version" || fail "npx pellandor --version"
check_bench "npx pellandor" "$SCRATCH/npx-pellandor"
# node-uci starts it through a script, as the package's README shows; every bestmove whole and legal.
need_node_modules
printf '#!/bin/sh\ncd "%s" && exec npx --no -- pellandor -gui\n' "$NPMP" > "$SCRATCH/pellandor-uci"
chmod +x "$SCRATCH/pellandor-uci"
node "$CLIENTS/node-uci-searches.js" "$SCRATCH/pellandor-uci" --searches 30 && pass "node-uci drives npx pellandor" || fail "node-uci"
# The tests' own packages: Chromium's driver, TypeScript, chess.js.
(cd "$ROOT/tests/npm" && [ -f node_modules/playwright-core/package.json ] && [ -f node_modules/typescript/package.json ] ||
  quiet npm ci --prefer-offline --no-audit --no-fund --loglevel=error)
# The types: a program that uses the API compiles with tsc --strict; each misuse is an error.
cp "$ROOT/tests/npm/use.ts" "$ROOT/tests/npm/misuse.ts" "$NPMP/"
tsc() { (cd "$NPMP" && "$ROOT/tests/npm/node_modules/.bin/tsc" --noEmit --strict --module nodenext --moduleResolution nodenext \
  --target es2022 --lib es2022,dom "$@"); }
tsc use.ts > "$SCRATCH/tsc-use.log" 2>&1 && pass "TypeScript: use.ts compiles against the package's types" \
  || { fail "TypeScript: use.ts"; cat "$SCRATCH/tsc-use.log"; }
errors=$(tsc misuse.ts 2>&1 | sed -n 's/^misuse\.ts(\([0-9]*\),.*/\1/p' | sort -un | tr '\n' ' ' || true)
marked=$(grep -n '// error' "$NPMP/misuse.ts" | cut -d: -f1 | tr '\n' ' ')
[ -n "$marked" ] && [ "$errors" = "$marked" ] && pass "TypeScript: misuse.ts has errors on its marked lines ($marked) only" \
  || fail "TypeScript: misuse.ts errors on lines '$errors', marked '$marked'"
# In Chromium: a page of the project loads the package by an import map; the Engine API runs
# the engine in a Worker (tests/npm/browser.test.mjs).
cp "$ROOT/tests/npm/page.html" "$NPMP/index.html"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server --bind 127.0.0.1 --directory "$NPMP" "$port" > "$SCRATCH/npm-server.log" 2>&1 &
server=$!
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2> /dev/null && break
  sleep 0.1
done
(cd "$ROOT/tests/npm" && PROJECT_URL="http://127.0.0.1:$port/" CHROMIUM=$(command -v chromium) \
  timeout 300 node --test --test-reporter=tap browser.test.mjs > "$SCRATCH/npm-browser.tap" 2>&1) \
  && pass "Chromium: the Engine API ($(grep -c '^ok ' "$SCRATCH/npm-browser.tap") test groups)" \
  || { fail "Chromium: the npm package's Engine API"; grep -v '^ *#\|^ *---\|^ *\.\.\.' "$SCRATCH/npm-browser.tap" | head -40; }
kill "$server" 2> /dev/null || true
server=""

echo
[ $failures -eq 0 ] && echo "release suite: all checks passed" || echo "release suite: $failures failed"
[ $failures -eq 0 ]
