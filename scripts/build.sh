#!/usr/bin/env bash
# Builds Meridash.dll and Stopgauge.dll for 64-bit Windows into dist/ (stripped; their symbols
# stay in build/windows/bin/*.dll.debug for crash reports), and the stand-in host; then runs the
# demo drive (scripts/demo.sh).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
bash scripts/setup.sh
jobs=$(nproc)

configure_windows
cmake --build build/windows -j "$jobs" --target Meridash Stopgauge standin_host
mkdir -p dist
cp build/windows/bin/Meridash.dll build/windows/bin/Stopgauge.dll dist/
echo "Built dist/Meridash.dll and dist/Stopgauge.dll (symbols: build/windows/bin/Meridash.dll.debug, Stopgauge.dll.debug)"

bash scripts/demo.sh
