#!/usr/bin/env bash
# Runs every fuzz target (or those named in FUZZ_TARGETS) for FUZZ_SECONDS (default 60) from its seed corpus
# with the dictionary of its format (fuzz/dict/<target>.dict); fails on the first crash.
# Build the targets first (make fuzz does: cmake --preset fuzz && cmake --build --preset fuzz).
# Findings land in build-fuzz/findings/<target>/; new corpus entries in build-fuzz/corpus/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET="${FUZZ_SECONDS:-60}"
read -r -a TARGETS <<<"${FUZZ_TARGETS:-scene prefab build_list prefs script}"
failed=()
for target in "${TARGETS[@]}"; do
  binary="build-fuzz/fuzz/fuzz_${target}"
  if [ ! -x "$binary" ]; then
    echo "fuzz: $binary is missing; run cmake --preset fuzz && cmake --build --preset fuzz" >&2
    exit 1
  fi
  corpus="build-fuzz/corpus/${target}"
  findings="build-fuzz/findings/${target}"
  mkdir -p "$corpus" "$findings"
  echo "fuzz: ${target} for ${SECONDS_PER_TARGET} s"
  # The seeds stay read-only; what the fuzzer learns goes to the build tree's corpus.
  if "$binary" "$corpus" "fuzz/corpus/${target}" -dict="fuzz/dict/${target}.dict" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="${findings}/" >"build-fuzz/fuzz_${target}.log" 2>&1; then
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "build-fuzz/fuzz_${target}.log" | sed 's/^/  /'
  else
    echo "fuzz: ${target} FAILED; see build-fuzz/fuzz_${target}.log and ${findings}/" >&2
    tail -n 40 "build-fuzz/fuzz_${target}.log" >&2
    failed+=("$target")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failures in ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: every target ran ${SECONDS_PER_TARGET} s without a crash"
