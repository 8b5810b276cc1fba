#!/bin/sh
# Makes and proves the generated levels of seeds 1-200 (difficulty 2, 4, ... 20 in turn), five at a time, and
# prints their table (tools/generated_levels_report.py); the histograms go to OUT/histograms.png.
# usage: tools/generated_levels.sh [OUT]   (default: build/generated)
set -e
out=${1:-build/generated}
mkdir -p "$out"
rm -f "$out"/*.txt
seq 1 200 | xargs -P 5 -I{} sh -c \
  'd=$(( (({} - 1) % 10 + 1) * 2 )); build/stickrail --generate-level {} $d --out "$1" > "$1/{}.txt" 2>&1 || true' \
  sh "$out"
exec python3 "$(dirname "$0")/generated_levels_report.py" "$out"
