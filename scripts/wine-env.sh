# Sourced: sets up the private Wine prefix of this checkout (created on first use), exports
# WINE, WINESERVER, WINEPREFIX, WINEDEBUG and HOME for it, and defines run_wine, the way to start
# any Wine program here, and start_wine_server, the server of a whole run.
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Always this checkout's own prefix and Debian's Wine, whatever the caller exported: the caller's
# prefix may hold a running simulator, which we must never change or stop. Another loader,
# builtin-DLL folder or architecture would run another Wine, or refuse ours.
export WINE=/usr/lib/wine/wine64
export WINESERVER=/usr/lib/wine/wineserver
export WINEPREFIX=$repo/build/wine/prefix
unset WINELOADER WINEDLLPATH WINEARCH
# Wine's errors get through, so a start that fails says why; the two channels left out report, at
# every start, only that there is no display. A caller's own choice only changes what Wine logs.
export WINEDEBUG=${WINEDEBUG:--all,err+all,err-winediag,err-systray}
export HOME=$repo/build/wine/home
# How long a set-up step of Wine (wineboot, reg) may take before we call it a hang.
wine_setup_seconds=300

# Debian's wine64 runs without Wine's preloader: its loader sits at 0x7d000000 and the kernel puts
# the heap at a random point in the next gigabyte, now and then over 0x7ffe0000, the shared user
# data that Wine must map there, and the start dies ("failed to map the shared user data").
# Without address randomisation the heap follows the loader directly.
run_wine() {
  setarch "$(uname -m)" -R "$WINE" "$@"
}

# A set-up step, off our pipes (the services that Wine starts inherit them, and whoever reads
# those pipes would wait for the services). A hang stops our server and ends the script with a
# message; another failure is returned.
run_wine_setup() {
  local status=0
  timeout -k 10 "$wine_setup_seconds" setarch "$(uname -m)" -R "$WINE" "$@" </dev/null >/dev/null 2>&1 ||
    status=$?
  if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    echo "Wine hangs: \"$*\" did not end within $wine_setup_seconds s (prefix $WINEPREFIX)" >&2
    "$WINESERVER" -k </dev/null >/dev/null 2>&1 || true
    exit 1
  fi
  return "$status"
}

# One persistent server of our prefix for the whole run, detached from our pipes so that CTest
# does not wait on it, stopped when the script ends; and Wine's services, started here on
# /dev/null (inheriting CTest's pipes, they would keep it waiting forever).
start_wine_server() {
  "$WINESERVER" -p </dev/null >/dev/null 2>&1 || true  # already running is fine
  trap '"$WINESERVER" -k </dev/null >/dev/null 2>&1 || true' EXIT
  run_wine_setup wineboot || true
}

if [ ! -f "$HOME/.asoundrc" ]; then
  mkdir -p "$HOME"
  printf 'pcm.!default { type null }\nctl.!default { type null }\n' > "$HOME/.asoundrc"
fi
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  run_wine_setup wineboot -i || true
fi
# An unhandled exception ends the program at once, with Wine's one-line report, instead of
# starting Wine's debugger: started on a crash while a process unloads its libraries, the debugger
# can wait forever, and the test with it.
if [ ! -f "$WINEPREFIX/no-debugger" ]; then
  if run_wine_setup reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /d none /f; then
    touch "$WINEPREFIX/no-debugger"
  else
    echo "Could not switch off Wine's debugger in $WINEPREFIX: a crash may wait for it" >&2
  fi
fi
