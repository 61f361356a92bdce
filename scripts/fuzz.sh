#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan, UBSan) into build/fuzz and runs each of them,
# all at once, for the given number of seconds (default 600), starting from the seed corpus in
# fuzz/corpus/<target>/. New inputs collect in build/fuzz/corpus/<target>/; a finding is written
# to build/fuzz/findings/ and makes the script fail.
#   scripts/fuzz.sh [seconds] [target ...]
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo"
bash scripts/setup.sh
seconds=${1:-600}
shift || true

out=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$out" -DFUZZING=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$out" -j "$(nproc)" >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for exe in "$out"/fuzz/*_fuzz; do targets+=("$(basename "$exe")"); done
fi
mkdir -p "$out/findings" "$out/logs"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$out/corpus/$t"
  seeds=fuzz/corpus/$t
  [ -d "$seeds" ] || { echo "no seed corpus for $t" >&2; exit 1; }
  # -rss_limit_mb: a reader that needs more than this for a few kilobytes of input is a finding.
  "$out/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$out/findings/$t-" "$out/corpus/$t" "$seeds" >"$out/logs/$t.log" 2>&1 &
  pids+=($!)
done
failed=0
for k in "${!targets[@]}"; do
  t=${targets[$k]}
  if wait "${pids[$k]}"; then
    runs=$(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$out/logs/$t.log" | grep -o '[0-9]*$' || echo '?')
    echo "fuzz $t: $runs runs, no finding"
  else
    failed=1
    echo "fuzz $t: FINDING (log $out/logs/$t.log)" >&2
    grep -E 'fuzz finding|ERROR:|runtime error|SUMMARY|Test unit written' "$out/logs/$t.log" | head -20 >&2
  fi
done
exit $failed
