#!/usr/bin/env bash
# Serves build-web/site on a free local port and runs the browser tests against it in headless Chromium:
# the game at a phone's viewport, what its storage keeps when the tab is killed, two tabs on one storage,
# a damaged or silent storage, and the WebGL context lost and given back. Screenshots of the title, a race,
# the win panel, the settings with and without vibration and each message about storage and graphics land
# in build-web/browser-test/.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
WEB="$ROOT/build-web"
OUT="$WEB/browser-test"
[ -f "$WEB/site/index.html" ] || { echo "browser-test: no site; run make web" >&2; exit 1; }

source "$ROOT/tools/web/local_server.sh"
serve_locally "$WEB/site" "$WEB/browser-test-server.log" ""

rm -rf "$OUT"
# A fresh browser profile every run: nothing stored by an earlier run changes the result.
NODE_PATH="$WEB/node/node_modules" node "$ROOT/tests/web/browser_test.cjs" "http://127.0.0.1:$port/" "$OUT"
# A browser of its own on a profile folder of its own, killed and started again.
NODE_PATH="$WEB/node/node_modules" node "$ROOT/tests/web/tab_kill_test.cjs" "http://127.0.0.1:$port/"
NODE_PATH="$WEB/node/node_modules" node "$ROOT/tests/web/shared_storage_test.cjs" "http://127.0.0.1:$port/" "$OUT"
NODE_PATH="$WEB/node/node_modules" node "$ROOT/tests/web/storage_faults_test.cjs" "http://127.0.0.1:$port/" "$OUT"
NODE_PATH="$WEB/node/node_modules" node "$ROOT/tests/web/context_loss_test.cjs" "http://127.0.0.1:$port/" "$OUT"
