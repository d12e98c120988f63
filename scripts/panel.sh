#!/bin/bash
# Builds the windows configuration and opens the display settings utility
# under Wine on the real KVHal.dll (registered with regsvr32 in a Wine
# prefix of its own, build/panel-prefix):
#   scripts/panel.sh [--machine DIR]     on $DISPLAY; with no display, as --screenshots
#   scripts/panel.sh --screenshots [DIR] on a virtual display (Xvfb): the test
#                                        runs that show every page, writing
#                                        their screenshots to DIR (default docs/kvpanel)
# When the windows build has the binder, the panel runs as kvpanel_machine.exe
# on an emulated machine folder, the one kvctl uses: --machine DIR, else
# $KVCTL_MACHINE, else ~/.kvctl/machine (made with the default machine on
# first use, as kvctl makes it). The panel is a client of the folder as
# kvctl is: it holds nothing while open and saves each Apply at once, so
# kvctl's changes are kept and the panel's show in kvctl; several panels
# and kvctl may use one folder at once. Otherwise it is kvpanel.exe on Wine's own
# display driver, which answers none of the library's escapes: the panel
# says so on every page and offers what Windows itself can change. The
# screenshots of that case go to DIR/no-driver. The host kvctl is built too
# (build/host): it makes the folders.
# scripts/run.sh panel runs this script.
set -u
cd "$(dirname "$0")/.." || exit 1
root="$(pwd)"
bash scripts/install-deps.sh all || {
  echo "panel.sh: required packages are missing (see above); run as root to install them" >&2
  exit 1
}

mode=open shots="$root/docs/kvpanel" machine="" named=""
case "${1:-}" in
  "") [ -n "${DISPLAY:-}" ] || mode=screenshots ;;
  --machine) machine="$(realpath -m "${2:?--machine needs a folder}")" named=--machine
    [ -n "${DISPLAY:-}" ] || mode=screenshots ;;
  --screenshots) mode=screenshots; [ -n "${2:-}" ] && shots="$(realpath -m "$2")" ;;
  *) echo "usage: $0 [--machine DIR | --screenshots [DIR]]" >&2; exit 2 ;;
esac
if [ -z "$machine" ] && [ -n "${KVCTL_MACHINE:-}" ]; then
  machine="$(realpath -m "$KVCTL_MACHINE")" named=KVCTL_MACHINE
fi
if [ -z "$machine" ]; then
  [ -n "${HOME:-}" ] || { echo "panel.sh: HOME is not set; name a machine folder with --machine DIR" >&2; exit 2; }
  machine="$HOME/.kvctl/machine"
fi

mkdir -p build
log=build/panel-build.log
if ! { cmake --preset windows && cmake --build --preset windows --parallel 2 &&
  cmake --preset host && cmake --build build/host --target kvctl --parallel 2; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "panel.sh: the build failed (full log: $log)" >&2
  exit 1
fi
kvctl="$root/build/host/tools/kvctl/kvctl"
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
# Registered once: registering again waits for the prefix's Wine server to
# end, which it does not while another panel of this prefix is open.
grep -qi 'KVHal\.dll' "$prefix/system.reg" 2>/dev/null || quiet session register

status=0
if [ "$mode" = open ]; then
  if [ -f "$windows/kvpanel_machine.exe" ]; then
    if [ ! -f "$machine/machine.json" ]; then
      # kvctl makes only its default folder on first use.
      [ -n "$named" ] && { echo "panel.sh: $machine ($named) holds no machine; make one with kvctl machine new DIR" >&2; exit 1; }
      quiet "$kvctl" machine new "$machine"
    fi
    echo "panel.sh: the panel on the machine folder $machine"
    session open "$machine" || status=1
  else
    session open || status=1
  fi
else
  echo "panel.sh: showing every page on a virtual display; screenshots to $shots"
  if [ -f "$windows/kvpanel_machine.exe" ]; then
    session machine machine "$kvctl" "$shots" || status=1
    session machine machine_large_fonts "$kvctl" "$shots" || status=1
  fi
  session case no_driver "$shots/no-driver" || status=1
fi
session shutdown >/dev/null
exit "$status"
