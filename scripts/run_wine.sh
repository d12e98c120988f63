#!/bin/bash
# scripts/run.sh --wine [kvctl arguments]: the kvctl tour (or the command
# given) on the real KVHal.dll under Wine, bound to an emulated machine kept
# in build/wine-run/machine (the host's folder format; made on first use
# from the default machine). Builds the windows configuration, makes a
# throwaway Wine prefix reporting Windows 98 (build/wine-run/prefix, once)
# and runs kvctl.exe --machine, which binds the KVHal.dll beside it to the
# emulated machine (binder/).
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
kvctl=build/windows/kvctl.exe
[ -f "$kvctl" ] && [ -f build/windows/KVHal.dll ] || { echo "run.sh --wine: $kvctl was not built" >&2; exit 1; }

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
# Windows programs end their lines in CR LF.
output="$(mktemp)"
trap 'rm -f "$output"' EXIT
kvctl_exe() {
  timeout 120 wine "$kvctl" "$@" >"$output" 2>&1
  local status=$?
  grep -Ev '^[0-9a-f]{4}:(err|fixme|warn):' "$output" | tr -d '\r'
  return "$status"
}
machine=build/wine-run/machine
if [ ! -f "$machine/machine.json" ]; then
  kvctl_exe machine new "$machine" >/dev/null || { echo "run.sh --wine: cannot make $machine" >&2; exit 1; }
fi
[ "$#" -gt 0 ] && { kvctl_exe --machine "$machine" "$@"; exit; }

echo "The real $kvctl and KVHal.dll under Wine, on the emulated machine in $machine"
echo
status=0
for command in devices mode resolutions refresh viewport monitor gamma info; do
  echo "== kvctl.exe $command"
  kvctl_exe --machine "$machine" $command || status=1
  echo
done
echo "More: $0 --wine --help (every command), e.g. $0 --wine refresh set 85"
exit "$status"
