#!/usr/bin/env bash
# Builds the web site into build-web/site (or $PELLANDOR_SITE): the WebAssembly engine and its
# Worker under engine/, the page bundle, its stylesheet, the board's images, the opening names,
# the web app manifest, icons and service worker, and the third-party notices.
# Needs Debian's emscripten, Node and npm; installs the build's npm packages from
# web/package-lock.json.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
WEB=$ROOT/web
SITE=${PELLANDOR_SITE:-$ROOT/build-web/site}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# The engine, from the same sources as the native build.
(cd "$ROOT" && cmake --preset wasm > /dev/null && cmake --build --preset wasm -j "${PELLANDOR_JOBS:-8}")

# The npm packages that the build needs (dependencies; the browser tests' devDependencies are
# for tests/suites/71-web-chromium.sh to install), again whenever the lock file is newer than the
# installed tree. From the npm cache when it holds them: a filled cache builds offline.
if [ ! -f "$WEB/node_modules/.package-lock.json" ] ||
   [ "$WEB/package-lock.json" -nt "$WEB/node_modules/.package-lock.json" ]; then
  (cd "$WEB" && npm ci --omit=dev --prefer-offline --no-audit --no-fund --loglevel=error)
fi

rm -rf "$SITE"
mkdir -p "$SITE/engine" "$SITE/assets"
esbuild=$WEB/node_modules/.bin/esbuild
"$esbuild" "$WEB/page/main.js" --bundle --minify --format=esm --target=es2020 \
  --legal-comments=eof --metafile="$SITE/.meta.json" --outfile="$SITE/app.js" --log-level=warning
"$esbuild" "$WEB/page/style.css" --bundle --minify --outfile="$SITE/app.css" --log-level=warning
cp "$WEB/page/index.html" "$WEB/page/manifest.webmanifest" "$WEB/page/icon.svg" "$SITE/"
# Pieces and markers drawn for Pellandor (the board's own sets carry non-permissive licences).
cp "$WEB/page/assets/pieces.svg" "$WEB/page/assets/markers.svg" "$SITE/assets/"
# The opening names: chess-tools' ECO file (GPL-3.0), unchanged, a file of its own that the page
# reads; no code of that package is in the bundle.
mkdir -p "$SITE/openings"
cp "$WEB/node_modules/chess-tools/eco/eco.pgn" "$SITE/openings/eco.pgn"
node "$WEB/icons.mjs" "$SITE"
cp "$ROOT/build-wasm/pellandor-web.js" "$ROOT/build-wasm/pellandor-worker.js" "$SITE/engine/"
[ -f "$ROOT/build-wasm/pellandor-web.wasm" ] && cp "$ROOT/build-wasm/pellandor-web.wasm" "$SITE/engine/"
node "$WEB/notices.mjs" "$SITE/.meta.json" "$SITE/THIRD-PARTY-NOTICES.txt"
rm "$SITE/.meta.json"

# The service worker keeps every file of the site; its version changes with any of them.
files=$(cd "$SITE" && find . -type f | LC_ALL=C sort | sed 's|^\./||')
version=$(cd "$SITE" && echo "$files" | xargs sha256sum | sha256sum | cut -c1-16)
list=$(echo "$files" | sed 's/index.html//' | awk 'BEGIN { printf "[" } { printf "%s\"./%s\"", (NR > 1 ? ", " : ""), $0 } END { printf "]" }')
sed -e "s|__VERSION__|$version|" -e "s|__FILES__|$list|" "$WEB/page/sw.js" > "$SITE/sw.js"
echo "site built in $SITE"
