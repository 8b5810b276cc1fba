#!/usr/bin/env bash
# The web build's figures (bench/web/measure.cjs): download size, start-up against a bare WebGL2 page, and a
# race's frame work in the browser beside the desktop's. Run after make web.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
WEB="$ROOT/build-web"
[ -f "$WEB/site/index.html" ] || { echo "web-bench: no site; run make web" >&2; exit 1; }
export NODE_PATH=/usr/share/nodejs
mkdir -p "$WEB/bench"
emcc -O2 "$ROOT/bench/web/bare_webgl2.c" -o "$WEB/bench/bare.js" -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sENVIRONMENT=web
cp "$ROOT/bench/web/bare.html" "$WEB/bench/"

# The desktop's figure for the same kind of race, where a desktop build and a display (or xvfb) are there.
desktop=""
if [ -x "$ROOT/build/stickrail" ]; then
  run=("$ROOT/build/stickrail" --autoplay --seconds 10 --stats --data-dir "$WEB/bench/desktop-data")
  [ -n "${DISPLAY:-}" ] || run=(xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}")
  desktop="$("${run[@]}" 2>/dev/null | grep '^frame work' || true)"
fi

port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
python3 -m http.server --bind 127.0.0.1 --directory "$WEB" "$port" >"$WEB/bench/server.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/site/')" 2>/dev/null && break
  sleep 0.1
done
NODE_PATH="$WEB/node/node_modules" node "$ROOT/bench/web/measure.cjs" "http://127.0.0.1:$port" "$WEB/site" "$desktop"
