#!/usr/bin/env bash
# The demo drive: the stand-in host runs examples/demo.scenario with Meridash hosting Stopgauge on
# the example train, under Wine, then shows Meridash's start-up log and Stopgauge's error file.
# Needs the Windows build (scripts/build.sh runs this after building). The demo train folder
# build/demo-train is kept between runs, so each run adds one point to its error file; only the
# DLLs and the example's files are refreshed.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
bin=build/windows/bin
train=build/demo-train

mkdir -p "$train"
rm -rf "$train/Notch"
cp -r examples/train/Notch "$train/"
cp examples/train/AtsKvPattern.csv "$bin/Meridash.dll" "$bin/Stopgauge.dll" "$train/"
printf 'Stopgauge.dll' > "$train/detailmodulesx64.txt"

source scripts/wine-env.sh
start_wine_server

echo "== Demo drive: $train/Meridash.dll with Stopgauge.dll as its detail module"
status=0
run_wine "$bin/standin_host.exe" "$train/Meridash.dll" examples/demo.scenario --csv "$train/demo-frames.csv" \
  </dev/null || status=$?
echo "(every frame: $train/demo-frames.csv)"

log="$train/XAudio2初期化ログ.txt"
echo
echo "== $log"
if [ -f "$log" ]; then tr -d '\r' < "$log"; else echo "(not written)"; fi
errors="$train/AtsKvErrPattern.csv"
echo
echo "== $errors (start speed, stopping-distance error: each run adds its point, the same drive the same one)"
if [ -f "$errors" ]; then iconv -f CP932 -t UTF-8 < "$errors" | tr -d '\r'; else echo "(not written)"; fi
exit $status
