#!/usr/bin/env bash
# Builds both configurations and runs every test: the native core tests under AddressSanitizer
# and UndefinedBehaviorSanitizer, a short run of every fuzz target, then the Windows build's
# tests under Wine.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo"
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
cmake --no-warn-unused-cli -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/windows -j "$jobs"
source scripts/wine-env.sh
# One persistent server for the whole run, detached from our pipes so CTest does not wait on it.
"$WINESERVER" -p </dev/null >/dev/null 2>&1 || true  # already running is fine
trap '"$WINESERVER" -k </dev/null >/dev/null 2>&1 || true' EXIT
# Wine's services start with the first program and inherit its pipes: start them here, on
# /dev/null, or CTest waits for them forever.
run_wine wineboot </dev/null >/dev/null 2>&1 || true
ctest --test-dir build/windows --output-on-failure --timeout "$timeout" -j "$jobs"
