#!/bin/sh
# Regenerates src/book/book_lines.cpp: builds the generator, extends the named opening lines of
# Scid's ECO file with Stockfish (the slow step, cached in the build folder as pool.txt) and
# writes the tables. Needs the Debian packages scid-data and stockfish.
#   tools/bookgen/run.sh [JOBS]        (JOBS: Stockfish processes, default: cores - 1)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
out="$root/build-bookgen"
eco=/usr/share/scid/data/scid.eco
stockfish=/usr/games/stockfish
jobs=${1:-$(( $(nproc) > 1 ? $(nproc) - 1 : 1 ))}
for f in "$eco" "$stockfish"; do
    [ -e "$f" ] || { echo "missing $f (apt-get install scid-data stockfish)" >&2; exit 1; }
done
cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Release -DPELLANDOR_TESTS=OFF >/dev/null
cmake --build "$out" --target pellandor_core -j "$jobs" >/dev/null
c++ -std=c++17 -O2 -Wall -Wextra -Werror -pthread -I"$root/src" "$root/tools/bookgen/bookgen.cpp" \
    "$out/libpellandor_core.a" -o "$out/bookgen"
if [ ! -s "$out/pool.txt" ]; then
    "$out/bookgen" pool "$eco" "$stockfish" "$jobs" > "$out/pool.tmp"
    mv "$out/pool.tmp" "$out/pool.txt"
fi
"$out/bookgen" tables "$out/pool.txt" > "$root/src/book/book_lines.cpp"
