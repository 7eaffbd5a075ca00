#!/usr/bin/env bash
# Builds the web site into build-web/site (or $PELLANDOR_SITE): the WebAssembly engine and its
# Worker under engine/, the page bundle, its stylesheet and the board's images.
# Needs Debian's emscripten, Node and npm; installs the npm packages from web/package-lock.json.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
WEB=$ROOT/web
SITE=${PELLANDOR_SITE:-$ROOT/build-web/site}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# The engine, from the same sources as the native build.
(cd "$ROOT" && cmake --preset wasm > /dev/null && cmake --build --preset wasm -j "${PELLANDOR_JOBS:-8}")

# npm packages, again whenever the lock file is newer than the installed tree.
if [ ! -f "$WEB/node_modules/.package-lock.json" ] ||
   [ "$WEB/package-lock.json" -nt "$WEB/node_modules/.package-lock.json" ]; then
  (cd "$WEB" && npm ci --no-audit --no-fund --loglevel=error)
fi

rm -rf "$SITE"
mkdir -p "$SITE/engine" "$SITE/assets/pieces" "$SITE/assets/extensions/markers"
esbuild=$WEB/node_modules/.bin/esbuild
"$esbuild" "$WEB/page/main.js" --bundle --minify --format=esm --target=es2020 \
  --legal-comments=eof --outfile="$SITE/app.js" --log-level=warning
"$esbuild" "$WEB/page/style.css" --bundle --minify --outfile="$SITE/app.css" --log-level=warning
cp "$WEB/page/index.html" "$SITE/"
board=$WEB/node_modules/cm-chessboard
cp "$board/assets/pieces/staunty.svg" "$SITE/assets/pieces/"
cp "$board/assets/extensions/markers/markers.svg" "$SITE/assets/extensions/markers/"
cp "$ROOT/build-wasm/pellandor-web.js" "$ROOT/build-wasm/pellandor-worker.js" "$SITE/engine/"
[ -f "$ROOT/build-wasm/pellandor-web.wasm" ] && cp "$ROOT/build-wasm/pellandor-web.wasm" "$SITE/engine/"
echo "site built in $SITE"
