#!/bin/bash
# scripts/run.sh --wine: one utility session on the real KVHal.dll under Wine,
# bound to the emulated default machine. Builds the windows configuration,
# makes a throwaway Wine prefix reporting Windows 98 (build/wine-run/prefix,
# made once) and runs build/windows/kvhal_demo.exe, which loads the DLL
# beside it and points its imports at the emulated machine.
set -u
cd "$(dirname "$0")/.." || exit 1
bash scripts/install-deps.sh || {
  echo "run.sh --wine: required packages are missing (see above); run as root to install them" >&2
  exit 1
}
mkdir -p build/wine-run
log=build/wine-run/build.log
if ! { cmake --preset windows && cmake --build --preset windows --parallel 2; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "run.sh --wine: the windows build failed (full log: $log)" >&2
  exit 1
fi
demo=build/windows/kvhal_demo.exe
[ -f "$demo" ] && [ -f build/windows/KVHal.dll ] || { echo "run.sh --wine: $demo was not built" >&2; exit 1; }

export WINEPREFIX="$PWD/build/wine-run/prefix" WINEARCH=win32 WINEDEBUG=-all
# No Mono or Gecko installers, no display needed.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "run.sh --wine: making the Wine prefix $WINEPREFIX (once, about 10 s)" >&2
  { timeout 120 wineboot -i && wine reg add 'HKCU\Software\Wine' /v Version /d win98 /f &&
      wineserver -w; } >>"$log" 2>&1 || { echo "run.sh --wine: making the prefix failed (log: $log)" >&2; exit 1; }
fi
# Wine's helper processes inherit the output; a file keeps them off the pipe.
output="$(mktemp)"
trap 'rm -f "$output"' EXIT
echo "== kvhal_demo.exe: the real $(basename build/windows/KVHal.dll) under Wine, bound to the emulated machine"
timeout 120 wine "$demo" >"$output" 2>/dev/null
status=$?
tr -d '\r' <"$output"
exit "$status"
