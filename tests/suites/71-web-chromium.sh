#!/usr/bin/env bash
# The web page in a real browser: web/build.sh builds the site (the WebAssembly engine, the page
# bundle), a static server serves it on 127.0.0.1, and headless Chromium, driven by
# playwright-core, plays whole games against the engine and tries the page's controls and bad
# input (web/tests, every *.test.mjs, four files at a time; the page's pure modules are tested
# under Node there too). Prints the bytes the page downloads and its start-up time; saves a
# screenshot of a game in progress as out/web-screenshot.png.
source "$(dirname "$0")/lib.sh"
need_pkg cmake chromium emscripten python3
for tool in node npm; do
  command -v "$tool" > /dev/null || { echo "$tool is missing: it comes with the machine's Node.js"; exit 1; }
done

WEB=$ROOT/web
SITE=$ROOT/build-web/site
start=$(date +%s%N)
PELLANDOR_SITE=$SITE quiet "$WEB/build.sh"
echo "site build: $(( ($(date +%s%N) - start) / 1000000 )) ms"

mkdir -p "$ROOT/out"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server --bind 127.0.0.1 --directory "$SITE" "$port" > "$ROOT/out/web-server.log" 2>&1 &
server=$!
trap 'kill "$server" 2> /dev/null || true' EXIT
up=0
for _ in $(seq 100); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2> /dev/null && { up=1; break; }
  sleep 0.1
done
[ "$up" = 1 ] || { echo "the site's server did not answer on port $port:"; cat "$ROOT/out/web-server.log"; exit 1; }

cd "$WEB"
# The browser tests' own packages (devDependencies), which web/build.sh leaves out.
[ -f node_modules/playwright-core/package.json ] && [ -f node_modules/axe-core/package.json ] ||
  quiet npm ci --prefer-offline --no-audit --no-fund --loglevel=error
PELLANDOR_URL="http://127.0.0.1:$port/" PELLANDOR_OUT="$ROOT/out" CHROMIUM=${CHROMIUM:-$(command -v chromium)} \
  node --test --test-concurrency="${PELLANDOR_WEB_WORKERS:-4}" --test-reporter=tap tests/*.test.mjs
