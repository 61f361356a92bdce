# Sourced by the build, test, demo and benchmark scripts: works from the checkout's root, keeps
# the caller's Wine settings out, and configures the Windows build.
cd "$(dirname "${BASH_SOURCE[0]}")/.."
# A run sets what Wine needs itself (scripts/wine-env.sh, and CTest sets WINEDLLOVERRIDES per test);
# the caller's debug channels, DLL overrides, program path or display would change what it proves.
# scripts/wine-run, a tool for one program, passes these on.
unset WINEDEBUG WINEDLLOVERRIDES WINEPATH DISPLAY WAYLAND_DISPLAY

# build/windows: mingw-w64, optimised; CTest runs its tests under Wine.
configure_windows() {
  cmake --no-warn-unused-cli -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
}
