#!/usr/bin/env bash
# Plays the game in a window when there is a display; otherwise a headless demo race.
set -eu
cd "$(dirname "$0")/.."
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/stickrail "$@"
fi
echo "no display: playing a headless demo race"
exec build/stickrail --headless --seconds 30 --script tools/demo_race.script "$@"
