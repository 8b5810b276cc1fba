#!/usr/bin/env bash
# Runs Debian's clickhouse-server as a plain process for the collector: a private data folder, loopback only,
# free ports of its own (so that it sits beside another ClickHouse, or another developer's).
#   clickhouse.sh start DIR [LIFETIME_SECONDS]   starts it (unless it runs already) and waits for SELECT 1;
#                                                DIR/http_port holds its HTTP port, DIR/pid its process id;
#                                                started again, it keeps its ports while they are free;
#                                                with a lifetime it ends by itself after that long at most
#   clickhouse.sh stop DIR                       stops it by its process id
set -euo pipefail

command="${1:-}"
dir="${2:-}"
[ -n "$command" ] && [ -n "$dir" ] || { echo "usage: clickhouse.sh start|stop DIR [LIFETIME_SECONDS]" >&2; exit 2; }
mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"

running() { [ -f "$dir/pid" ] && kill -0 "$(cat "$dir/pid")" 2>/dev/null; }
answers() { curl -sf --max-time 2 --data-binary 'SELECT 1' "http://127.0.0.1:$(cat "$dir/http_port")/" >/dev/null 2>&1; }

stop() {
  if running; then
    local pid
    pid="$(cat "$dir/pid")"
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  fi
  rm -f "$dir/pid"
}

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

start() {
  local lifetime="${1:-}"
  if running && answers; then return 0; fi
  stop
  command -v clickhouse-server >/dev/null || { echo "clickhouse: clickhouse-server is not installed (tools/setup.sh installs it)" >&2; exit 1; }
  mkdir -p "$dir/data/tmp" "$dir/data/files" "$dir/data/schemas"
  for attempt in 1 2 3; do
    local http tcp inter
    if [ "$attempt" = 1 ] && [ -f "$dir/ports" ]; then
      read -r http tcp inter < "$dir/ports"
    else
      http="$(free_port)"; tcp="$(free_port)"; inter="$(free_port)"
    fi
    echo "$http $tcp $inter" > "$dir/ports"
    echo "$http" > "$dir/http_port"
    local run=(clickhouse-server --config-file=/etc/clickhouse-server/config.xml --
      --path="$dir/data/" --tmp_path="$dir/data/tmp/" --user_files_path="$dir/data/files/"
      --format_schema_path="$dir/data/schemas/" --logger.log="$dir/log.txt" --logger.errorlog="$dir/err.txt"
      --listen_host=127.0.0.1 --http_port="$http" --tcp_port="$tcp" --interserver_http_port="$inter")
    if [ -n "$lifetime" ]; then run=(timeout "$lifetime" "${run[@]}"); fi
    # Its own session: a test runner's or a terminal's signals are not its business.
    setsid "${run[@]}" </dev/null >"$dir/stdout.txt" 2>&1 &
    echo $! > "$dir/pid"
    for _ in $(seq 1 300); do
      if answers; then return 0; fi
      running || break
      sleep 0.1
    done
    stop
    echo "clickhouse: attempt $attempt did not answer on port $http; see $dir/err.txt" >&2
  done
  exit 1
}

case "$command" in
  start) start "${3:-}" ;;
  stop) stop ;;
  *) echo "usage: clickhouse.sh start|stop DIR [LIFETIME_SECONDS]" >&2; exit 2 ;;
esac
