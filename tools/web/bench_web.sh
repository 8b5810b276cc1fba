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
  # --stats prints "frames: ...; work median W ms, ..."; the work before the swap is what the browser figure measures.
  desktop="$("${run[@]}" 2>/dev/null | sed -n 's/^frames:.*work median \([0-9.]*\) ms.*/median \1 ms/p' || true)"
fi

source "$ROOT/tools/web/local_server.sh"
serve_locally "$WEB" "$WEB/bench/server.log" "site/"
NODE_PATH="$WEB/node/node_modules" node "$ROOT/bench/web/measure.cjs" "http://127.0.0.1:$port" "$WEB/site" "$desktop"
