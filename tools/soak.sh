#!/usr/bin/env bash
# Plays 100 races (SOAK_RACES overrides) in the sanitizer build with the autoplay pilot and random extra
# input; fails on a sanitizer report, an error log line or memory growth. make soak builds it first.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -x build-asan/stickrail_soak ]; then
  echo "soak: build-asan/stickrail_soak is missing; run cmake --preset asan && cmake --build --preset asan" >&2
  exit 1
fi
# A small quarantine: freed blocks still catch late uses, but the sanitizer's own holding of freed memory
# (256 MB by default) fills before race 10 and does not pass for growth of the game's memory.
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:quarantine_size_mb=16}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
build-asan/stickrail_soak "${SOAK_RACES:-100}" "${SOAK_SEED:-1}"
