#!/usr/bin/env bash
# Serves build-web/site on a free local port and runs the browser tests against it in headless Chromium:
# the game at a phone's viewport, what its storage keeps when the tab is killed, two tabs on one storage,
# a damaged or silent storage, the WebGL context lost and given back, and the game sending to the studio's
# collector into ClickHouse. Screenshots of the title, a race, the win panel, the settings with and without
# vibration and each message about storage and graphics land in build-web/browser-test/.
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

# With the studio's collector: ClickHouse and a collector of their own on loopback ports (the desktop build's
# collector), both stopped by their process ids when this script ends, however it ends.
COLLECTOR_DIR="$WEB/collector-test"
COLLECTOR="$ROOT/build/stickrail-collector"
[ -x "$COLLECTOR" ] || { echo "browser-test: $COLLECTOR is missing; run make build" >&2; exit 1; }
mkdir -p "$COLLECTOR_DIR"
collector_pid=""
finish() {
  kill "$server" 2>/dev/null || true
  if [ -n "$collector_pid" ]; then kill "$collector_pid" 2>/dev/null || true; wait "$collector_pid" 2>/dev/null || true; fi
  bash "$ROOT/tools/collector/clickhouse.sh" stop "$COLLECTOR_DIR/clickhouse"
}
trap finish EXIT
bash "$ROOT/tools/collector/clickhouse.sh" start "$COLLECTOR_DIR/clickhouse" 900
clickhouse="http://127.0.0.1:$(cat "$COLLECTOR_DIR/clickhouse/http_port")"
database="browser_$$"
"$COLLECTOR" serve --port 0 --clickhouse "$clickhouse" --database "$database" --allow-origin "http://127.0.0.1:$port" \
  >"$COLLECTOR_DIR/collector.log" 2>&1 &
collector_pid=$!
for _ in $(seq 50); do grep -q "listening on" "$COLLECTOR_DIR/collector.log" && break; sleep 0.1; done
collector="$(grep -o 'http://[0-9.:]*' "$COLLECTOR_DIR/collector.log" | head -1)"
NODE_PATH="$WEB/node/node_modules" node "$ROOT/tests/web/collector_test.cjs" "http://127.0.0.1:$port/" "$OUT" \
  "$collector" "$clickhouse" "$database"
