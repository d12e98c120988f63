#!/bin/bash
# One step of the panel's Wine tests, in a throwaway Wine prefix of its own,
# each program on a virtual X display (Xvfb) of its own:
#   panel_session.sh <prefix dir> <KVHal.dll> <kvpanel.exe> <kvpanel_driver.exe> <step> [args]
# Steps:
#   prefix          make a fresh prefix: Windows 98, the classic look, its
#                   fonts, one virtual desktop, no crash dialog
#   register        regsvr32 the DLL
#   case NAME [DIR] run one case of the driver program against the panel;
#                   DIR receives its screenshots as PNG files
#   machine NAME KVCTL [DIR]  the same against kvpanel_machine.exe (beside
#                   the panel: the panel on an emulated machine folder); the
#                   host kvctl KVCTL first makes one fresh folder per preset
#                   (kvpanel-machines/NAME/<preset> beside the prefix), which
#                   the case reads after the panel saved it, and afterwards
#                   reads each folder back
#   open [MACHINE]  open the panel on $DISPLAY (or on a virtual display when
#                   none is set) and wait until it is closed; with MACHINE (a
#                   machine folder), kvpanel_machine.exe on that folder
#   shutdown        stop the prefix's wineserver
# Every Wine call has a time limit, so a hung Wine fails the step instead of
# the whole run. Needs Xvfb and netpbm (scripts/install-deps.sh).
# KVPANEL_UNDER_TEST names another kvpanel.exe to run the cases against
# (with its kvpanel_machine.exe beside it), such as one built from older code.
set -u
prefix="$1" dll="$2" panel="${KVPANEL_UNDER_TEST:-$3}" driver="$4" step="$5"
shift 5

here="$(cd "$(dirname "$0")" && pwd)"

LIMIT=150
output="$(mktemp)"
xvfb_pid=""
cleanup() {
  rm -f "$output"
  # Only what this step started: the prefix's own server, then its display.
  if [ -n "$xvfb_pid" ]; then
    wineserver -k 2>/dev/null
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
}
trap cleanup EXIT

source "$here/../../../wine/wine_common.sh"

# Starts a virtual display of its own (a free number, chosen by Xvfb).
start_display() {
  need Xvfb
  local numberfile
  numberfile="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$numberfile" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$numberfile" ] && break
    sleep 0.1
  done
  [ -s "$numberfile" ] || { echo "FAIL: Xvfb did not start"; rm -f "$numberfile"; exit 1; }
  export DISPLAY=":$(tr -d '\n' <"$numberfile")"
  rm -f "$numberfile"
}

case "$step" in
  prefix)
    unset DISPLAY
    wineserver -k 2>/dev/null
    rm -rf "$prefix"
    mkdir -p "$(dirname "$prefix")"
    echo "+ wineboot -i ($prefix)"
    limited wineboot -i || { echo "FAIL: wineboot -i"; exit 1; }
    limited wineserver -w
    # Debian's Wine reads its bitmap fonts only from the prefix.
    mkdir -p "$prefix/drive_c/windows/Fonts"
    cp /usr/share/wine/fonts/* "$prefix/drive_c/windows/Fonts/" 2>/dev/null ||
      { echo "FAIL: no fonts in /usr/share/wine/fonts (install fonts-wine)"; exit 1; }
    echo "+ wine regedit /S look.reg"
    limited wine regedit /S "$(windows_path "$here/look.reg")" || { echo "FAIL: regedit look.reg"; exit 1; }
    limited wineserver -k
    limited wineserver -w
    # Read back what the panel's look depends on.
    failed=0
    for expect in 'Version.*win98' 'Desktop.*Default' 'ShowCrashDialog.*0x0' 'ButtonFace.*192 192 192'; do
      key=""
      case "$expect" in
        Version*) key='HKCU\Software\Wine' ;;
        Desktop*) key='HKCU\Software\Wine\Explorer' ;;
        Show*) key='HKCU\Software\Wine\WineDbg' ;;
        Button*) key='HKCU\Control Panel\Colors' ;;
      esac
      limited wine reg query "$key" >/dev/null
      grep -q "$expect" "$output" || { echo "FAIL: $key lacks $expect"; failed=$((failed + 1)); }
    done
    limited wineserver -w
    echo "prefix: $((4 - failed)) passed, $failed failed"
    exit "$failed"
    ;;
  register)
    unset DISPLAY
    [ -f "$dll" ] || { echo "FAIL: no DLL at $dll"; exit 1; }
    path="$(windows_path "$dll")"
    echo "+ wine regsvr32 $path"
    limited wine regsvr32 "$path" || { echo "FAIL: regsvr32 exit status $?"; exit 1; }
    limited wineserver -w
    ;;
  case | machine)
    name="${1:?$step needs a name}"
    shift
    program="$panel" machines=""
    if [ "$step" = machine ]; then
      kvctl="${1:?machine needs the host kvctl}"
      shift
      # For the cases that run it while the panel is open.
      export KVPANEL_HOST_KVCTL="$kvctl"
      program="$(dirname "$panel")/kvpanel_machine.exe"
      [ -f "$program" ] || { echo "FAIL: no $program (the windows build has no binder?)"; exit 1; }
      machines="$(dirname "$prefix")/kvpanel-machines/$name"
      rm -rf "$machines"
      for preset in default win95 failsafe nodriver; do
        "$kvctl" machine new "$machines/$preset" --preset "$preset" >/dev/null ||
          { echo "FAIL: kvctl machine new $machines/$preset --preset $preset"; exit 1; }
      done
    fi
    shots="${1:-}"
    # Wine's paths only once the display is up: a Wine program started
    # without one leaves a server whose desktop cannot open windows.
    start_display
    [ -n "$machines" ] && machines_path="$(windows_path "$machines")"
    folder=""
    if [ -n "$shots" ]; then
      need pnmtopng
      mkdir -p "$shots"
      rm -f "$shots"/*.ppm
      folder="$(windows_path "$shots")"
    fi
    echo "+ wine $(basename "$driver") $name $(basename "$program") (DISPLAY=$DISPLAY)"
    if [ -n "$machines" ]; then
      limited wine "$driver" "$name" "$(windows_path "$program")" "$machines_path" "$folder"
    else
      limited wine "$driver" "$name" "$(windows_path "$program")" "$folder"
    fi
    status=$?
    # What the panel saved is a machine the host kvctl reads.
    for machine in ${machines:+"$machines"/*}; do
      "$kvctl" --machine "$machine" --json mode >/dev/null ||
        { echo "FAIL: kvctl --machine $machine mode does not read what the panel saved"; status=1; }
    done
    if [ -n "$shots" ]; then
      for ppm in "$shots"/*.ppm; do
        [ -f "$ppm" ] || continue
        pnmtopng -compression 9 "$ppm" >"${ppm%.ppm}.png" 2>/dev/null && rm -f "$ppm" ||
          { echo "FAIL: pnmtopng $ppm"; status=1; }
      done
      echo "screenshots: $(cd "$shots" && echo *.png)"
    fi
    exit "$status"
    ;;
  open)
    [ -n "${DISPLAY:-}" ] || start_display
    program="$panel"
    arguments=()
    if [ -n "${1:-}" ]; then
      program="$(dirname "$panel")/kvpanel_machine.exe"
      arguments=(--machine "$(windows_path "$1")")
    fi
    echo "+ wine $(basename "$program") ${arguments[*]} (DISPLAY=$DISPLAY); close the panel to end"
    LIMIT=86400 limited wine "$program" "${arguments[@]}"
    ;;
  shutdown)
    wineserver -k 2>/dev/null
    limited wineserver -w
    exit 0
    ;;
  *)
    echo "unknown step '$step'"
    exit 2
    ;;
esac
