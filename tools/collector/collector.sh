#!/usr/bin/env bash
# make collector / collector-stop / analytics-report: ClickHouse with a private folder under build/collector
# and stickrail-collector on 127.0.0.1, both as plain processes of this machine.
#   collector.sh start [PORT]   starts both (the collector on PORT, 8090 unless given) and prints the address
#   collector.sh stop           stops both by their process ids
#   collector.sh report [DIR]   writes the funnel page and its CSV files into DIR (build/analytics-report)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
DIR="$ROOT/build/collector"
BIN="$ROOT/build/stickrail-collector"
CLICKHOUSE="$ROOT/tools/collector/clickhouse.sh"
mkdir -p "$DIR"

collector_running() { [ -f "$DIR/collector.pid" ] && kill -0 "$(cat "$DIR/collector.pid")" 2>/dev/null; }
clickhouse_url() { echo "http://127.0.0.1:$(cat "$DIR/clickhouse/http_port")"; }

case "${1:-}" in
  start)
    port="${2:-8090}"
    [ -x "$BIN" ] || { echo "collector: $BIN is missing; run make build" >&2; exit 1; }
    bash "$CLICKHOUSE" start "$DIR/clickhouse"
    if collector_running; then
      echo "collector: already running: give the game --collector $(cat "$DIR/address")"
      exit 0
    fi
    setsid "$BIN" serve --host 127.0.0.1 --port "$port" --clickhouse "$(clickhouse_url)" \
      </dev/null >"$DIR/collector.log" 2>&1 &
    echo $! > "$DIR/collector.pid"
    for _ in $(seq 1 50); do
      if grep -q "listening on" "$DIR/collector.log" 2>/dev/null; then break; fi
      collector_running || break
      sleep 0.1
    done
    if ! grep -q "listening on" "$DIR/collector.log" 2>/dev/null; then
      cat "$DIR/collector.log" >&2
      echo "collector: did not start (ClickHouse keeps running; make collector-stop stops it)" >&2
      exit 1
    fi
    address="$(grep -o 'http://[^ ]*' "$DIR/collector.log" | head -1)"
    echo "$address" > "$DIR/address"
    echo "collector: ClickHouse at $(clickhouse_url) (data in $DIR/clickhouse/data), the collector at $address"
    echo "collector: give the game --collector $address   (make collector-stop stops both)"
    ;;
  stop)
    if collector_running; then
      pid="$(cat "$DIR/collector.pid")"
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      kill -9 "$pid" 2>/dev/null || true
    fi
    rm -f "$DIR/collector.pid" "$DIR/address"
    bash "$CLICKHOUSE" stop "$DIR/clickhouse"
    echo "collector: stopped"
    ;;
  report)
    out="${2:-$ROOT/build/analytics-report}"
    [ -f "$DIR/clickhouse/http_port" ] || { echo "collector: no ClickHouse under $DIR; run make collector" >&2; exit 1; }
    bash "$CLICKHOUSE" start "$DIR/clickhouse"
    "$BIN" report --clickhouse "$(clickhouse_url)" --out "$out"
    ;;
  *)
    echo "usage: collector.sh start [PORT] | stop | report [DIR]" >&2
    exit 2
    ;;
esac
