# Sourced: sets up the private Wine prefix of this checkout (created on first use) and exports
# WINE, WINESERVER, WINEPREFIX, WINEDEBUG and HOME for it.
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINE=${WINE:-/usr/lib/wine/wine64}
export WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver}
export WINEPREFIX=${WINEPREFIX:-$repo/build/wine/prefix}
export WINEDEBUG=${WINEDEBUG:--all}
export HOME=$repo/build/wine/home
if [ ! -f "$HOME/.asoundrc" ]; then
  mkdir -p "$HOME"
  printf 'pcm.!default { type null }\nctl.!default { type null }\n' > "$HOME/.asoundrc"
fi
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  # Services that wineboot starts inherit our pipes; keep them off the caller's.
  "$WINE" wineboot -i </dev/null >/dev/null 2>&1 || true
fi
