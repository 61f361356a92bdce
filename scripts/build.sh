#!/usr/bin/env bash
# Builds Meridash.dll and Stopgauge.dll for 64-bit Windows into dist/ (stripped; their symbols
# stay in build/windows/bin/*.dll.debug for crash reports), and the stand-in host; then runs the
# demo drive (scripts/demo.sh).
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo"
bash scripts/setup.sh
jobs=$(nproc)

cmake --no-warn-unused-cli -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/windows -j "$jobs" --target Meridash Stopgauge standin_host
mkdir -p dist
cp build/windows/bin/Meridash.dll build/windows/bin/Stopgauge.dll dist/
echo "Built dist/Meridash.dll and dist/Stopgauge.dll (symbols: build/windows/bin/Meridash.dll.debug, Stopgauge.dll.debug)"

bash scripts/demo.sh
