#!/usr/bin/env bash
# Checks a plug-in DLL: exactly the sixteen entry points exported by name, and imports only from
# DLLs that every Windows ships.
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
[ $status -eq 0 ] && echo "$dll: sixteen exports, system imports only"
exit $status
