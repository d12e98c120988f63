#!/bin/bash
# Builds the windows configuration and opens kvpanel.exe, the display
# settings utility, under Wine on the real KVHal.dll (registered with
# regsvr32 in a Wine prefix of its own, build/panel-prefix):
#   scripts/panel.sh                     on $DISPLAY; with no display, as --screenshots
#   scripts/panel.sh --screenshots [DIR] on a virtual display (Xvfb): the test
#                                        run that shows every page, writing
#                                        their screenshots to DIR (default docs/kvpanel)
# Under Wine no display driver answers the library's escapes, so the panel
# says so on every page and offers what Windows itself can change.
# scripts/run.sh panel runs this script.
set -u
cd "$(dirname "$0")/.." || exit 1
root="$(pwd)"
bash scripts/install-deps.sh all || {
  echo "panel.sh: required packages are missing (see above); run as root to install them" >&2
  exit 1
}

mode=open shots="$root/docs/kvpanel"
case "${1:-}" in
  "") [ -n "${DISPLAY:-}" ] || mode=screenshots ;;
  --screenshots) mode=screenshots; [ -n "${2:-}" ] && shots="$(realpath -m "$2")" ;;
  *) echo "usage: $0 [--screenshots [DIR]]" >&2; exit 2 ;;
esac

mkdir -p build
log=build/panel-build.log
if ! { cmake --preset windows && cmake --build --preset windows --parallel 2; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "panel.sh: the windows build failed (full log: $log)" >&2
  exit 1
fi
windows="$root/build/windows"
prefix="$root/build/panel-prefix"
session() {
  bash tests/tools/kvpanel/wine/panel_session.sh "$prefix" "$windows/KVHal.dll" "$windows/kvpanel.exe" \
    "$windows/tests/tools/kvpanel/kvpanel_driver.exe" "$@"
}
quiet() {
  local out
  out="$("$@" 2>&1)" || { echo "$out" >&2; echo "panel.sh: '$*' failed" >&2; exit 1; }
}

if [ ! -f "$prefix/system.reg" ]; then
  echo "panel.sh: making the Wine prefix $prefix (about 15 s)"
  quiet session prefix
fi
quiet session register

if [ "$mode" = open ]; then
  session open
else
  echo "panel.sh: showing every page on a virtual display; screenshots to $shots"
  session case no_driver "$shots"
fi
status=$?
session shutdown >/dev/null
exit "$status"
