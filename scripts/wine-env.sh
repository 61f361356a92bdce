# Sourced: sets up the private Wine prefix of this checkout (created on first use), exports
# WINE, WINESERVER, WINEPREFIX, WINEDEBUG and HOME for it, and defines run_wine, the way to start
# any Wine program here.
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINE=${WINE:-/usr/lib/wine/wine64}
export WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver}
export WINEPREFIX=${WINEPREFIX:-$repo/build/wine/prefix}
# Wine's errors get through, so a start that fails says why; the two channels left out report, at
# every start, only that there is no display.
export WINEDEBUG=${WINEDEBUG:--all,err+all,err-winediag,err-systray}
export HOME=$repo/build/wine/home

# Debian's wine64 runs without Wine's preloader: its loader sits at 0x7d000000 and the kernel puts
# the heap at a random point in the next gigabyte, now and then over 0x7ffe0000, the shared user
# data that Wine must map there, and the start dies ("failed to map the shared user data").
# Without address randomisation the heap follows the loader directly.
run_wine() {
  setarch "$(uname -m)" -R "$WINE" "$@"
}

if [ ! -f "$HOME/.asoundrc" ]; then
  mkdir -p "$HOME"
  printf 'pcm.!default { type null }\nctl.!default { type null }\n' > "$HOME/.asoundrc"
fi
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  # Services that wineboot starts inherit our pipes; keep them off the caller's.
  run_wine wineboot -i </dev/null >/dev/null 2>&1 || true
fi
# An unhandled exception ends the program at once, with Wine's one-line report, instead of
# starting Wine's debugger: started on a crash while a process unloads its libraries, the debugger
# can wait forever, and the test with it.
if [ ! -f "$WINEPREFIX/no-debugger" ]; then
  run_wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /d none /f \
    </dev/null >/dev/null 2>&1 && touch "$WINEPREFIX/no-debugger"
fi
