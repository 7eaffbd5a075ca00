#!/usr/bin/env bash
# The same build and tests with clang++: the code must be warning-free under both compilers.
# Then the layout: every C++ file as .clang-format lays it out.
source "$(dirname "$0")/lib.sh"
need_pkg clang clang-format cmake git libgtest-dev
CXX=clang++ build_engine build-clang
cd "$ROOT/build-clang"
ctest --output-on-failure -j "$JOBS"

cd "$ROOT"
mapfile -d '' sources < <(git ls-files -z -- src tests tools web | grep -zE '\.(c|cc|cpp|cxx|h|hh|hpp|inl)$')
[ -f .clang-format ] || { echo "FAIL: no .clang-format at the top of the tree"; exit 1; }
[ ${#sources[@]} -gt 0 ] || { echo "FAIL: git ls-files finds no C++ file under src tests tools web"; exit 1; }
unformatted=$(printf '%s\0' "${sources[@]}" |
  xargs -0 -n 1 -P "$JOBS" sh -c 'clang-format --dry-run --Werror "$0" > /dev/null 2>&1 || echo "$0"' | sort)
if [ -n "$unformatted" ]; then
  echo "FAIL: $(echo "$unformatted" | wc -l) of ${#sources[@]} C++ files differ from the layout of .clang-format" \
    "(clang-format -i FILE... lays them out):"
  echo "$unformatted" | sed 's/^/  /'
  exit 1
fi
echo "ok: the ${#sources[@]} C++ files under src tests tools web are laid out as .clang-format says"
