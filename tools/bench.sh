#!/usr/bin/env bash
# Runs the benchmarks (build them first: cmake --build --preset default) and prints the figures they
# are held to. Extra arguments go to the benchmark binary, e.g. --benchmark_filter=Rail.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -x build/stickrail_bench ]; then
  echo "bench: build/stickrail_bench is missing; run cmake --preset default && cmake --build --preset default" >&2
  exit 1
fi
# Two renderer threads: the software renderer stands in for a phone GPU's few cores.
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"
build/stickrail_bench --benchmark_format=console --benchmark_out=build/bench.json --benchmark_out_format=json "$@"
python3 tools/bench_table.py build/bench.json
