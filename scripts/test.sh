#!/usr/bin/env bash
# Builds both configurations and runs every test: the native core tests under AddressSanitizer
# and UndefinedBehaviorSanitizer, a short run of every fuzz target, then the Windows build's
# tests under Wine.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
bash scripts/setup.sh
jobs=$(nproc)
# A test that hangs fails after this many seconds; the longest take about a minute.
timeout=900

echo "== native build (ASan, UBSan)"
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/native -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/native --output-on-failure --timeout "$timeout" -j "$jobs"

echo "== fuzz targets, a few seconds each (scripts/fuzz.sh runs them longer)"
bash scripts/fuzz.sh 5

echo "== Windows build under Wine"
configure_windows
cmake --build build/windows -j "$jobs"
source scripts/wine-env.sh
start_wine_server
ctest --test-dir build/windows --output-on-failure --timeout "$timeout" -j "$jobs"
