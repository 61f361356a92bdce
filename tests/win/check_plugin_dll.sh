#!/usr/bin/env bash
# Checks a plug-in DLL: exactly the sixteen entry points exported by name, imports only from DLLs
# that every Windows ships (so no api-ms-win-* set), and none of the functions that came with
# Windows 8 or later, so that it loads on Windows 7.
set -euo pipefail
objdump=$1
dll=$2
dump=$("$objdump" -p "$dll")

expected="Dispose DoorClose DoorOpen Elapse GetPluginVersion HornBlow Initialize KeyDown KeyUp Load SetBeaconData SetBrake SetPower SetReverser SetSignal SetVehicleSpec"
exports=$(printf '%s\n' "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]\+\([A-Za-z_][A-Za-z0-9_@]*\).*/\1/p' | sort | tr '\n' ' ' | sed 's/ $//')
if [ "$exports" != "$expected" ]; then
  echo "$dll exports: $exports"
  echo "expected:     $expected"
  exit 1
fi

system_dlls=" kernel32.dll user32.dll msvcrt.dll advapi32.dll ole32.dll bcrypt.dll ntdll.dll shell32.dll "
status=0
for name in $(printf '%s\n' "$dump" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z'); do
  case "$system_dlls" in
    *" $name "*) ;;
    *) echo "$dll imports from $name, which Windows does not ship"; status=1 ;;
  esac
done
# Kernel32 functions that Windows has only since Windows 8.
windows8_functions=" GetCurrentThreadStackLimits GetSystemTimePreciseAsFileTime CreateFile2 CopyFile2
  GetOverlappedResultEx WaitOnAddress WakeByAddressSingle WakeByAddressAll SetThreadInformation
  GetThreadInformation SetProcessInformation GetProcessInformation PrefetchVirtualMemory
  GetProcessMitigationPolicy SetProcessMitigationPolicy CreateFileMappingFromApp MapViewOfFileFromApp
  InitializeSynchronizationBarrier "
windows8_functions=$(printf '%s' "$windows8_functions" | tr '\n' ' ')
# The import tables list each function as: address, hint, name.
functions=$(printf '%s\n' "$dump" | sed -n '/^[[:space:]]*DLL Name:/,/^$/p' |
  awk '$1 ~ /^[0-9a-f]+$/ && $2 ~ /^[0-9]+$/ && NF == 3 { print $3 }')
if [ -z "$functions" ]; then
  echo "$dll: no imported function found in the dump"
  status=1
fi
for name in $functions; do
  case "$windows8_functions" in
    *" $name "*) echo "$dll imports $name, which Windows has only since Windows 8"; status=1 ;;
  esac
done
[ $status -eq 0 ] && echo "$dll: sixteen exports, system imports only, none newer than Windows 7"
exit $status
