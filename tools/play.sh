#!/usr/bin/env bash
# Plays the game in a window when there is a display; otherwise the autoplay pilot races the stored level
# headless and the end line says how it went.
set -eu
cd "$(dirname "$0")/.."
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/stickrail "$@"
fi
echo "no display: the autoplay pilot plays a headless race of the stored level"
exec build/stickrail --headless --autoplay --seconds 90 "$@"
