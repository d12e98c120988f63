#!/bin/bash
# Runs the conformance suite on a built KVHal.dll in a throwaway Wine prefix:
#   run_conformance.sh <prefix dir> <KVHal.dll> <kvhal_conformance.exe> [case ...]
# Makes a fresh prefix reporting Windows 98, registers the DLL with regsvr32
# as an installer would, runs the suite and stops the prefix's wineserver.
# The suite's last line is its summary: "conformance: N passed, M failed,
# K skipped (reasons)".
set -u
# Wine wants an absolute prefix path.
prefix="$(realpath -m "$1")" dll="$(realpath -m "$2")" suite="$(realpath -m "$3")"
shift 3

export WINEPREFIX="$prefix"
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

for tool in wine wineserver winepath; do
  command -v "$tool" >/dev/null || { echo "conformance: FAIL: $tool not found (install wine and wine32:i386)"; exit 1; }
done
[ -f "$dll" ] || { echo "conformance: FAIL: no DLL at $dll"; exit 1; }
[ -f "$suite" ] || { echo "conformance: FAIL: no suite program at $suite"; exit 1; }

# Wine's helper processes outlive the program they were started for and
# inherit its output: writing through a file keeps them off ctest's pipe.
output="$(mktemp)"
trap 'rm -f "$output"; wineserver -k 2>/dev/null' EXIT
limited() {  # seconds command...
  local limit="$1"
  shift
  timeout -k 10 "$limit" "$@" >"$output" 2>&1
  local status=$?
  cat "$output"
  [ "$status" = 124 ] && echo "conformance: timed out after ${limit}s: $*"
  return "$status"
}

wineserver -k 2>/dev/null
rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
echo "+ wineboot -i ($prefix)"
limited 120 wineboot -i >/dev/null || { echo "conformance: FAIL: wineboot -i"; exit 1; }
limited 60 wineserver -w
echo "+ Windows version win98"
limited 60 wine reg add 'HKCU\Software\Wine' /v Version /d win98 /f >/dev/null ||
  { echo "conformance: FAIL: setting the Windows version"; exit 1; }

path="$(limited 30 winepath -w "$dll" | tr -d '\r')"
echo "+ wine regsvr32 $path"
limited 60 wine regsvr32 "$path" || { echo "conformance: FAIL: regsvr32 exit status $?"; exit 1; }

echo "+ wine $(basename "$suite") $path $*"
limited 240 wine "$suite" "$path" "$@"
status=$?
grep -q '^conformance: ' "$output" || echo "conformance: FAIL: the suite ended without its summary (exit status $status)"
exit "$status"
