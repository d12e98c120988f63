#!/bin/bash
# Builds the windows configuration and opens the display settings utility
# under Wine on the real KVHal.dll (registered with regsvr32 in a Wine
# prefix of its own, build/panel-prefix):
#   scripts/panel.sh [--preset NAME]     on $DISPLAY; with no display, as --screenshots
#   scripts/panel.sh --screenshots [DIR] on a virtual display (Xvfb): the test
#                                        runs that show every page, writing
#                                        their screenshots to DIR (default docs/kvpanel)
# When the windows build has the binder, the panel runs as kvpanel_machine.exe
# on the emulated machine NAME (default, win95, failsafe, nodriver; default:
# default), whose reference drivers answer. Otherwise it is kvpanel.exe on
# Wine's own display driver, which answers none of the library's escapes:
# the panel says so on every page and offers what Windows itself can change.
# The screenshots of that case go to DIR/no-driver.
# scripts/run.sh panel runs this script.
set -u
cd "$(dirname "$0")/.." || exit 1
root="$(pwd)"
bash scripts/install-deps.sh all || {
  echo "panel.sh: required packages are missing (see above); run as root to install them" >&2
  exit 1
}

mode=open shots="$root/docs/kvpanel" preset=default
case "${1:-}" in
  "") [ -n "${DISPLAY:-}" ] || mode=screenshots ;;
  --preset) preset="${2:?--preset needs a name}"; [ -n "${DISPLAY:-}" ] || mode=screenshots ;;
  --screenshots) mode=screenshots; [ -n "${2:-}" ] && shots="$(realpath -m "$2")" ;;
  *) echo "usage: $0 [--preset NAME | --screenshots [DIR]]" >&2; exit 2 ;;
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

status=0
if [ "$mode" = open ]; then
  if [ -f "$windows/kvpanel_machine.exe" ]; then
    session open "$preset" || status=1
  else
    session open || status=1
  fi
else
  echo "panel.sh: showing every page on a virtual display; screenshots to $shots"
  if [ -f "$windows/kvpanel_machine.exe" ]; then
    session machine machine "$shots" || status=1
  fi
  session case no_driver "$shots/no-driver" || status=1
fi
session shutdown >/dev/null
exit "$status"
