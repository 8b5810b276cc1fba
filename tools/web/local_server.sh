# Sourced by the web tools: serve_locally DIR LOG PROBE serves DIR on a free 127.0.0.1 port, sets `port`, stops
# the server when the calling script exits, and returns once PROBE (a path under the root) answers.
serve_locally() {
  local dir="$1" log="$2" probe="$3"
  port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
  python3 -m http.server --bind 127.0.0.1 --directory "$dir" "$port" >"$log" 2>&1 &
  server=$!
  trap 'kill "$server" 2>/dev/null || true' EXIT
  for _ in $(seq 50); do
    python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/$probe')" 2>/dev/null && return 0
    sleep 0.1
  done
}
