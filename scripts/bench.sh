#!/usr/bin/env bash
# Builds the benchmarks and runs them: the native ones (Google Benchmark, optimised, no
# sanitizers) from build/bench, then the module chain on the real Meridash.dll under Wine.
# Extra arguments go to the native benchmark, e.g. --benchmark_filter=Frame.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo"
bash scripts/setup.sh
jobs=$(nproc)

echo "== native benchmarks"
cmake -S . -B build/bench -DBENCHMARKS=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench -j "$jobs" >/dev/null
build/bench/bench/native_bench "$@"

echo "== module chain of Meridash.dll under Wine"
cmake --no-warn-unused-cli -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/windows -j "$jobs" --target module_chain_bench >/dev/null
source scripts/wine-env.sh
"$WINESERVER" -p </dev/null >/dev/null 2>&1 || true
trap '"$WINESERVER" -k </dev/null >/dev/null 2>&1 || true' EXIT
run_wine wineboot </dev/null >/dev/null 2>&1 || true
run_wine build/windows/bin/module_chain_bench.exe </dev/null
