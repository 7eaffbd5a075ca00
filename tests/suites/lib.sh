# Shared helpers for the suites; sourced, not run.
set -euo pipefail
ROOT=${PELLANDOR_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}  # parallel jobs: the caller's JOBS, else one per processor
export PATH="$PATH:/usr/games"

apt_updated=0
# apt_get ARGS... : apt-get that waits, up to ten minutes, while another program (an unattended
# upgrade, a second install) holds the package manager's locks. DPkg::Lock::Timeout covers the
# dpkg locks of an install; the package lists' lock of an update is retried here.
apt_get() {
  local sudo="" err start=$SECONDS rc
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  err=$(mktemp)
  while :; do
    rc=0
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 "$@" 2> "$err" || rc=$?
    if [ $rc -ne 0 ] && grep -q 'Could not get lock' "$err" && [ $((SECONDS - start)) -lt 600 ]; then
      sleep 5
      continue
    fi
    cat "$err" >&2
    rm -f "$err"
    return $rc
  done
}

# need_pkg PACKAGE... : install the Debian packages that are not installed yet.
need_pkg() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ $apt_updated -eq 0 ]; then apt_get update -qq; apt_updated=1; fi
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
}

# build_engine [DIR [CMAKE ARGS...]] : configure and build a tree (default: build/, Release).
# Suites run side by side share the tree: one configures and builds it at a time.
build_engine() {
  local dir=${1:-build}
  shift || true
  mkdir -p "$ROOT/$dir"
  (
    flock 9
    quiet cmake -S "$ROOT" -B "$ROOT/$dir" -DCMAKE_BUILD_TYPE=Release "$@"
    quiet cmake --build "$ROOT/$dir" -j "$JOBS"
  ) 9> "$ROOT/$dir/.build-lock"
}

# quiet COMMAND... : run a command, showing its output only when it fails.
quiet() {
  local log
  log=$(mktemp)
  if "$@" > "$log" 2>&1; then
    rm -f "$log"
  else
    local rc=$?
    tail -n 60 "$log"
    rm -f "$log"
    return $rc
  fi
}

# lintian_unexplained DEB README : the tags of lintian -I --pedantic on DEB that README's
# "### lintian" section does not list (as "- `tag`: reason"), one a line; the full report in
# DEB.lintian.
lintian_unexplained() {
  local explained
  lintian -I --pedantic --tag-display-limit 0 "$1" 2>&1 | grep -v 'root privileges' > "$1.lintian" || true
  explained=$(sed -n '/^### lintian$/,/^#/p' "$2" | sed -n 's/^- `\([a-z0-9-]*\)`.*/\1/p')
  sed -n 's/^[EWIPX]: [a-z0-9.+-]*[^:]*: \([a-z0-9-]*\).*/\1/p' "$1.lintian" | sort -u |
    grep -vxF -f <(echo "${explained:-none}") || true
}
