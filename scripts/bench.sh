#!/usr/bin/env bash
# Builds the benchmarks and runs them: the native ones (Google Benchmark, optimised, no
# sanitizers) from build/bench, then the module chain on the real Meridash.dll under Wine.
# Extra arguments go to the native benchmark, e.g. --benchmark_filter=Frame.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
bash scripts/setup.sh
jobs=$(nproc)

echo "== native benchmarks"
cmake -S . -B build/bench -DBENCHMARKS=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/bench -j "$jobs" >/dev/null
build/bench/bench/native_bench "$@"

echo "== module chain of Meridash.dll under Wine"
configure_windows
cmake --build build/windows -j "$jobs" --target module_chain_bench >/dev/null
source scripts/wine-env.sh
start_wine_server
run_wine build/windows/bin/module_chain_bench.exe </dev/null
