#!/usr/bin/env bash
# The release: tools/release run twice from the same commit, in two clones of different paths and
# under different umasks, writes byte-identical files; then the files themselves: SHA256SUMS, both
# packages (lintian, contents, the armhf engine installed into a scratch root and run under
# qemu-arm on the cross glibc, its Depends against the engine's glibc needs), the tarballs'
# static engines, the Windows zip.
source "$(dirname "$0")/lib.sh"
need_pkg git cmake g++ dpkg-dev lintian qemu-user binutils binutils-arm-linux-gnueabihf \
  g++-arm-linux-gnueabihf libc6-armhf-cross binutils-mingw-w64-x86-64 python3 unzip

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
(cd "$A" && ./tools/release) || { fail "tools/release in $A"; exit 1; }
echo "== tools/release in $B (umask 077)"
(umask 077 && cd "$B" && ./tools/release > "$SCRATCH/release-b.log" 2>&1) ||
  { cat "$SCRATCH/release-b.log"; fail "tools/release in $B"; exit 1; }

DA=$A/dist
DB=$B/dist
expected=(SHA256SUMS "pellandor_${VERSION}_amd64.deb" "pellandor_${VERSION}_armhf.deb"
  "pellandor-$VERSION-linux-x86_64.tar.gz" "pellandor-$VERSION-linux-armhf.tar.gz"
  "pellandor-$VERSION-windows-x86_64.zip")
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
# The armhf package's engine runs on the cross glibc, the stand-in for the device's libc6.
ARM_SYSROOT=/usr/arm-linux-gnueabihf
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
for arch in amd64 armhf; do
  deb=$DA/pellandor_${VERSION}_$arch.deb
  # --no-override: an override shipped in the package hides nothing.
  if lintian --fail-on error,warning --no-override --tag-display-limit 0 "$deb" > "$SCRATCH/lintian-$arch.log" 2>&1; then
    pass "lintian $arch: no errors or warnings"; else fail "lintian $arch"; fi
  grep -v 'root privileges' "$SCRATCH/lintian-$arch.log" || true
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

# The armhf package: an ARM engine on the device's glibc, installed into a scratch root.
armdeb=$DA/pellandor_${VERSION}_armhf.deb
ARMROOT=$SCRATCH/armhf-root
dpkg-deb -x "$armdeb" "$ARMROOT"
engine=$ARMROOT/usr/games/pellandor
header=$(arm-linux-gnueabihf-readelf -h "$engine")
grep -q 'Class:.*ELF32' <<< "$header" && grep -q 'Machine:.*ARM' <<< "$header" && grep -q 'Flags:.*hard-float' <<< "$header" \
  && arm-linux-gnueabihf-readelf -lW "$engine" | grep -qF '[Requesting program interpreter: /lib/ld-linux-armhf.so.3]' \
  && pass "armhf: engine is a dynamic 32-bit hard-float ARM executable (/lib/ld-linux-armhf.so.3)" \
  || fail "armhf: engine is not a dynamic 32-bit ARM hard-float executable"
# Depends, from the engine itself: it needs glibc's libraries only (those of the cross libc6),
# and libc6 at the highest GLIBC_x.y of its imported symbols (objdump -T, not the readelf -V
# that the packaging reads).
needed=$(arm-linux-gnueabihf-readelf -dW "$engine" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
owners=$(for lib in $needed; do
  dpkg -S "$ARM_SYSROOT/lib/$lib" 2>/dev/null | cut -d: -f1 || echo "nobody:$lib"; done | sort -u)
[ -n "$needed" ] && [ "$owners" = libc6-armhf-cross ] && pass "armhf: needs glibc only: $(echo $needed)" \
  || fail "armhf: needs $(echo $needed), shipped by $(echo $owners)"
glibc_need=$(arm-linux-gnueabihf-objdump -T "$engine" | sed -n 's/.*(GLIBC_\([0-9.]*\)).*/\1/p' | sort -uV | tail -1)
depends=$(dpkg-deb -f "$armdeb" Depends)
[ -n "$glibc_need" ] && [ "$depends" = "libc6 (>= $glibc_need)" ] && [ -z "$(dpkg-deb -f "$armdeb" Pre-Depends Recommends)" ] \
  && pass "armhf Depends: $depends (the engine's highest symbol version: GLIBC_$glibc_need)" \
  || fail "armhf Depends '$depends', the engine needs GLIBC_$glibc_need"
cross_glibc=$(dpkg-query -W -f='${Version}' libc6-armhf-cross)
dpkg --compare-versions "$cross_glibc" ge "$glibc_need" && pass "armhf: the cross glibc $cross_glibc satisfies it" \
  || fail "armhf: the cross glibc $cross_glibc is older than $glibc_need"
# The packaging's computation refuses a binary that needs more than glibc: one on the shared
# libstdc++, and a static one.
printf '#include <iostream>\nint main() { std::cout << "x\\n"; }\n' > "$SCRATCH/shared-cxx.cpp"
arm-linux-gnueabihf-g++ -o "$SCRATCH/shared-cxx" "$SCRATCH/shared-cxx.cpp"
arm-linux-gnueabihf-readelf -d "$SCRATCH/shared-cxx" | grep -q 'NEEDED.*libstdc++' || fail "fixture: not linked to libstdc++.so"
glibc_depends() {
  cmake -DPELLANDOR_DEPENDS_BINARY="$1" -DPELLANDOR_DEPENDS_READELF=arm-linux-gnueabihf-readelf \
    -P "$A/cmake/GlibcDepends.cmake" 2>&1
}
[ "$(glibc_depends "$engine")" = "$depends" ] && pass "GlibcDepends.cmake on the installed engine: $depends" \
  || fail "GlibcDepends.cmake on the installed engine: $(glibc_depends "$engine")"
# BINARY|REASON : the computation stops, naming the reason.
for case in "$SCRATCH/shared-cxx|the engine needs libstdc++.so.6, which is not glibc's" \
  "$A/build-release/armhf-static/pellandor|needs no shared library (a static binary)"; do
  bad=${case%%|*} reason=${case#*|}
  rc=0
  out=$(glibc_depends "$bad" | tr -s ' \n' '  ') || rc=$?
  [ $rc -ne 0 ] && grep -qF -- "$reason" <<< "$out" && pass "GlibcDepends.cmake refuses ${bad#"$SCRATCH"/}: $reason" \
    || fail "GlibcDepends.cmake on $bad (rc $rc): $out"
done
[ -f "$ARMROOT/usr/share/man/man6/pellandor.6.gz" ] && zcat "$ARMROOT/usr/share/man/man6/pellandor.6.gz" | cmp -s - "$A/doc/pellandor.6" \
  && pass "armhf: manual page in place" || fail "armhf: manual page missing or not the source's"
cmp -s "$ARMROOT/usr/share/games/plugins/xboard/pellandor.eng" "$A/packaging/pellandor.eng" \
  && pass "armhf: xboard plugin file in place" || fail "armhf: xboard plugin file missing or wrong"
dpkg-deb -e "$armdeb" "$SCRATCH/armhf-control"
grep -q 'touch "/usr/share/games/plugins/xboard/pellandor.eng"' "$SCRATCH/armhf-control/postinst" \
  && pass "armhf: postinst dates the plugin" || fail "armhf: postinst"
check_bench "armhf package under qemu-arm on the cross glibc" qemu-arm -L "$ARM_SYSROOT" "$engine"
AMDROOT=$SCRATCH/amd64-root
dpkg-deb -x "$DA/pellandor_${VERSION}_amd64.deb" "$AMDROOT"
check_bench "amd64 package" "$AMDROOT/usr/games/pellandor"
# The two packages install the same files, and no lintian override.
files_of() { (cd "$1" && find . -type f | LC_ALL=C sort); }
want=$(printf '%s\n' ./usr/games/pellandor ./usr/share/doc/pellandor/changelog.gz ./usr/share/doc/pellandor/copyright \
  ./usr/share/games/plugins/xboard/pellandor.eng ./usr/share/man/man6/pellandor.6.gz | LC_ALL=C sort)
[ "$(files_of "$AMDROOT")" = "$want" ] && pass "amd64: package files" || { fail "amd64 package files"; files_of "$AMDROOT"; }
[ "$(files_of "$ARMROOT")" = "$want" ] && pass "armhf: package files" || { fail "armhf package files"; files_of "$ARMROOT"; }
for f in $want; do
  [ "$f" = ./usr/games/pellandor ] || cmp -s "$AMDROOT/$f" "$ARMROOT/$f" || fail "$f differs between the packages"
done
no_build_path "$engine" "$AMDROOT/usr/games/pellandor"

echo "== tarballs"
# check_tarball NAME : the tarball holds exactly NAME/ with the engine, manual page, README and licence.
check_tarball() {
  local name=$1 list
  list=$(tar tzf "$DA/$name.tar.gz" | LC_ALL=C sort)
  [ "$list" = "$(printf '%s\n' "$name/" "$name/LICENSE" "$name/README.md" "$name/pellandor" "$name/pellandor.6")" ] \
    && pass "$name: contents" || { fail "$name contents"; echo "$list"; }
  tar xzf "$DA/$name.tar.gz" -C "$SCRATCH"
  cmp -s "$SCRATCH/$name/pellandor.6" "$A/doc/pellandor.6" && cmp -s "$SCRATCH/$name/LICENSE" "$A/LICENSE" \
    && cmp -s "$SCRATCH/$name/README.md" "$A/README.md" && pass "$name: texts are the sources'" || fail "$name: texts"
  [ "$(tar tvzf "$DA/$name.tar.gz" | awk '{print $2}' | sort -u)" = "0/0" ] && pass "$name: owned by 0/0" \
    || fail "$name: owners"
  no_build_path "$SCRATCH/$name/pellandor"
}
x86=pellandor-$VERSION-linux-x86_64
check_tarball "$x86"
file_hdr=$(readelf -h "$SCRATCH/$x86/pellandor")
grep -q 'Machine:.*X86-64' <<< "$file_hdr" && not_dynamic readelf "$SCRATCH/$x86/pellandor" \
  && pass "$x86: static x86-64 engine" || fail "$x86: engine not static x86-64"
check_bench "$x86 tarball" "$SCRATCH/$x86/pellandor"
arm=pellandor-$VERSION-linux-armhf
check_tarball "$arm"
arm_hdr=$(arm-linux-gnueabihf-readelf -h "$SCRATCH/$arm/pellandor")
grep -q 'Machine:.*ARM' <<< "$arm_hdr" && grep -q 'Flags:.*hard-float' <<< "$arm_hdr" \
  && not_dynamic arm-linux-gnueabihf-readelf "$SCRATCH/$arm/pellandor" && pass "$arm: static hard-float ARM engine" \
  || fail "$arm: engine not static hard-float ARM"
check_bench "$arm tarball under qemu-arm" qemu-arm "$SCRATCH/$arm/pellandor"

echo "== Windows zip"
win=pellandor-$VERSION-windows-x86_64
zip=$DA/$win.zip
list=$(unzip -Z1 "$zip" | LC_ALL=C sort)
[ "$list" = "$(printf '%s\n' "$win/LICENSE.txt" "$win/README.txt" "$win/pellandor.exe")" ] \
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
for t in README.txt LICENSE.txt; do
  f=$SCRATCH/$win/$t
  lines=$(wc -l < "$f")
  [ "$lines" -gt 0 ] && [ "$(grep -c $'\r$' "$f")" -eq "$lines" ] && [ "$(tail -c 2 "$f" | od -An -c | tr -d ' ')" = '\r\n' ] \
    && pass "$win/$t: every line ends in CR LF" || fail "$win/$t: line endings"
done
tr -d '\r' < "$SCRATCH/$win/LICENSE.txt" | cmp -s - "$A/LICENSE" && tr -d '\r' < "$SCRATCH/$win/README.txt" |
  cmp -s - "$A/packaging/windows/README.txt" && pass "$win: texts are the sources'" || fail "$win: texts"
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
