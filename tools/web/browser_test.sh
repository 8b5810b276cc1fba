#!/usr/bin/env bash
# Serves build-web/site on a free local port and runs the browser tests against it in headless Chromium.
# Screenshots of the title, a race and the win panel land in build-web/browser-test/.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
WEB="$ROOT/build-web"
OUT="$WEB/browser-test"
[ -f "$WEB/site/index.html" ] || { echo "browser-test: no site; run make web" >&2; exit 1; }

port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
python3 -m http.server --bind 127.0.0.1 --directory "$WEB/site" "$port" >"$WEB/browser-test-server.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
  sleep 0.1
done

rm -rf "$OUT"
# A fresh browser profile every run: nothing stored by an earlier run changes the result.
NODE_PATH="$WEB/node/node_modules" node "$ROOT/tests/web/browser_test.cjs" "http://127.0.0.1:$port/" "$OUT"
