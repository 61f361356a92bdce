#!/usr/bin/env bash
# scripts/wine-run under a caller's exported Wine settings (another prefix, server, loader, builtin
# DLL folder and architecture): the program still runs in the checkout's own prefix with Debian's
# Wine, and the caller's prefix folder is never created.
set -euo pipefail
wine_run=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
caller=$scratch/caller-prefix

status=0
output=$(WINEPREFIX=$caller WINE=/bin/false WINESERVER=/bin/false WINELOADER=/bin/false WINEDLLPATH=$scratch \
         WINEARCH=win32 "$wine_run" cmd /c echo hello </dev/null | tr -d '\r') || { echo "wine-run failed"; status=1; }
if [ "$output" != hello ]; then echo "wine-run printed \"$output\", not \"hello\""; status=1; fi
if [ -e "$caller" ]; then echo "wine-run created the caller's prefix $caller"; status=1; fi
[ $status -eq 0 ] && echo "wine-run: the checkout's own prefix, the caller's untouched"
exit $status
