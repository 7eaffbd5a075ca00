#!/usr/bin/env bash
# The release: tools/release run twice from the same commit, in two clones of different paths and
# under different umasks, writes byte-identical files; then the files themselves: SHA256SUMS, the
# three packages (lintian, contents, the ARM engines installed into a scratch root and run under
# qemu-arm and qemu-aarch64 on the cross glibc, their Depends against the engines' glibc needs),
# the tarballs' static engines, the Windows zip with its version information and icon; in every
# file the manual, which links no file that the release file lacks, and the notices.
source "$(dirname "$0")/lib.sh"
need_pkg git cmake g++ dpkg-dev lintian qemu-user binutils binutils-arm-linux-gnueabihf \
  g++-arm-linux-gnueabihf libc6-armhf-cross binutils-aarch64-linux-gnu g++-aarch64-linux-gnu libc6-arm64-cross \
  binutils-mingw-w64-x86-64 python3 unzip

SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

VERSION=$(sed -n 's/^project(Pellandor VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")
commit=$(git -C "$ROOT" rev-parse HEAD)
# The clones hold the commit, not the work tree.
[ -z "$(git -C "$ROOT" status --porcelain --untracked-files=no)" ] ||
  echo "warning: uncommitted changes in $ROOT are not in the release tested here (commit ${commit:0:7})"

# Two clones of HEAD whose paths differ in name and length; the second runs under umask 077.
A=$SCRATCH/a/pellandor
B=$SCRATCH/second-folder/deeper/pellandor-$VERSION
for dir in "$A" "$B"; do
  mkdir -p "$(dirname "$dir")"
  git clone -q --no-hardlinks "$ROOT" "$dir"
  git -C "$dir" checkout -q --detach "$commit"
done
echo "== tools/release in $A"
start=$SECONDS
(cd "$A" && ./tools/release) || { fail "tools/release in $A"; exit 1; }
echo "tools/release took $((SECONDS - start)) s"
echo "== tools/release in $B (umask 077)"
(umask 077 && cd "$B" && ./tools/release > "$SCRATCH/release-b.log" 2>&1) ||
  { cat "$SCRATCH/release-b.log"; fail "tools/release in $B"; exit 1; }

DA=$A/dist
DB=$B/dist
expected=(SHA256SUMS "pellandor_${VERSION}_amd64.deb" "pellandor_${VERSION}_armhf.deb" "pellandor_${VERSION}_arm64.deb"
  "pellandor-$VERSION-linux-x86_64.tar.gz" "pellandor-$VERSION-linux-armhf.tar.gz"
  "pellandor-$VERSION-linux-aarch64.tar.gz" "pellandor-$VERSION-windows-x86_64.zip")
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
# check_notices DIR : DIR/notices holds the Debian copyright files of the libraries built in, as
# the build machine's packages have them: C library and GCC's (or MinGW-w64's) runtime.
check_notices() {
  local dir=$1 f ok=1
  shift
  [ "$(ls "$dir/notices" | wc -l)" -eq $# ] || ok=0
  for f in "$@"; do
    tr -d '\r' < "$dir/notices/${f##*:}" | cmp -s - "/usr/share/doc/${f%%:*}/copyright" || { echo "  notices/${f##*:}"; ok=0; }
  done
  [ $ok -eq 1 ]
}
# check_tarball NAME : the tarball holds exactly NAME/ with the engine, manual page, manual,
# licence and notices.
check_tarball() {
  local name=$1 list
  list=$(tar tzf "$DA/$name.tar.gz" | grep -v '^[^/]*/notices/.' | LC_ALL=C sort)
  [ "$list" = "$(printf '%s\n' "$name/" "$name/LICENSE" "$name/README.md" "$name/notices/" "$name/pellandor" "$name/pellandor.6")" ] \
    && pass "$name: contents" || { fail "$name contents"; echo "$list"; }
  tar xzf "$DA/$name.tar.gz" -C "$SCRATCH"
  cmp -s "$SCRATCH/$name/pellandor.6" "$A/doc/pellandor.6" && cmp -s "$SCRATCH/$name/LICENSE" "$A/LICENSE" \
    && cmp -s "$SCRATCH/$name/README.md" "$MANUAL" && pass "$name: texts are the sources' and the manual" || fail "$name: texts"
  links_held "$SCRATCH/$name/README.md" "$SCRATCH/$name" && pass "$name: the manual links only files beside it" \
    || fail "$name: the manual links files the tarball lacks"
  [ "$(tar tvzf "$DA/$name.tar.gz" | awk '{print $2}' | sort -u)" = "0/0" ] && pass "$name: owned by 0/0" \
    || fail "$name: owners"
  no_build_path "$SCRATCH/$name/pellandor"
}
x86=pellandor-$VERSION-linux-x86_64
check_tarball "$x86"
file_hdr=$(readelf -h "$SCRATCH/$x86/pellandor")
grep -q 'Machine:.*X86-64' <<< "$file_hdr" && not_dynamic readelf "$SCRATCH/$x86/pellandor" \
  && pass "$x86: static x86-64 engine" || fail "$x86: engine not static x86-64"
check_notices "$SCRATCH/$x86" libc6-dev:libc6-dev.copyright gcc-12-base:gcc-12-base.copyright \
  && pass "$x86: notices of glibc and GCC's runtime" || fail "$x86: notices"
check_bench "$x86 tarball" "$SCRATCH/$x86/pellandor"
# NAME | binutils prefix | emulator | machine | cross glibc package
while IFS='|' read -r arm triplet qemu machine libc; do
  arm=pellandor-$VERSION-linux-$arm
  check_tarball "$arm"
  arm_hdr=$("$triplet-readelf" -h "$SCRATCH/$arm/pellandor")
  grep -q "Machine:.*$machine" <<< "$arm_hdr" && { [ "$qemu" != qemu-arm ] || grep -q 'Flags:.*hard-float' <<< "$arm_hdr"; } \
    && not_dynamic "$triplet-readelf" "$SCRATCH/$arm/pellandor" && pass "$arm: static $machine engine" \
    || fail "$arm: engine not static $machine"
  check_notices "$SCRATCH/$arm" "$libc:$libc.copyright" gcc-12-cross-base:gcc-12-cross-base.copyright \
    && pass "$arm: notices of glibc and GCC's runtime" || fail "$arm: notices"
  check_bench "$arm tarball under $qemu" "$qemu" "$SCRATCH/$arm/pellandor"
done <<'TARBALLS'
armhf|arm-linux-gnueabihf|qemu-arm|ARM|libc6-dev-armhf-cross
aarch64|aarch64-linux-gnu|qemu-aarch64|AArch64|libc6-dev-arm64-cross
TARBALLS

echo "== Windows zip"
win=pellandor-$VERSION-windows-x86_64
zip=$DA/$win.zip
list=$(unzip -Z1 "$zip" | LC_ALL=C sort)
[ "$list" = "$(printf '%s\n' "$win/LICENSE.txt" "$win/README.md" "$win/README.txt" \
  "$win/notices/gcc-mingw-w64-base.txt" "$win/notices/mingw-w64-x86-64-dev.txt" "$win/pellandor.exe")" ] \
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
for t in README.txt README.md LICENSE.txt notices/gcc-mingw-w64-base.txt notices/mingw-w64-x86-64-dev.txt; do
  f=$SCRATCH/$win/$t
  lines=$(wc -l < "$f")
  [ "$lines" -gt 0 ] && [ "$(grep -c $'\r$' "$f")" -eq "$lines" ] && [ "$(tail -c 2 "$f" | od -An -c | tr -d ' ')" = '\r\n' ] \
    && pass "$win/$t: every line ends in CR LF" || fail "$win/$t: line endings"
done
tr -d '\r' < "$SCRATCH/$win/LICENSE.txt" | cmp -s - "$A/LICENSE" && tr -d '\r' < "$SCRATCH/$win/README.txt" |
  cmp -s - "$A/packaging/windows/README.txt" && tr -d '\r' < "$SCRATCH/$win/README.md" | cmp -s - "$MANUAL" \
  && pass "$win: texts are the sources' and the manual" || fail "$win: texts"
check_notices "$SCRATCH/$win" gcc-mingw-w64-base:gcc-mingw-w64-base.txt mingw-w64-x86-64-dev:mingw-w64-x86-64-dev.txt \
  && pass "$win: notices of GCC's and MinGW-w64's runtime" || fail "$win: notices"
tr -d '\r' < "$SCRATCH/$win/README.md" > "$SCRATCH/win-README.md"
links_held "$SCRATCH/win-README.md" "$SCRATCH/$win" && pass "$win: the manual links only files beside it" \
  || fail "$win: the manual links files the zip lacks"
# Every file that README.txt names is in the folder.
for named in $(grep -o '[A-Za-z0-9_.-]*\.\(md\|txt\)' "$SCRATCH/$win/README.txt" | sort -u); do
  [ -f "$SCRATCH/$win/$named" ] || fail "$win/README.txt names $named, which the zip lacks"
done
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
fi

echo
[ $failures -eq 0 ] && echo "release suite: all checks passed" || echo "release suite: $failures failed"
[ $failures -eq 0 ]
