#!/bin/bash
# One step of the Wine tests, in a throwaway Wine prefix:
#   wine_session.sh <prefix dir> <KVHal.dll> <kvhal_wine_tests.exe> <step> [case]
# Steps:
#   prefix      make a fresh prefix that reports Windows 98, and check it does
#   register    regsvr32 the DLL, then check the registry it leaves
#   unregister  regsvr32 /u the DLL, then check the three trees are gone
#   case NAME   run one case of the test program, with the DLL's path
#   kvctl EXE   run kvctl.exe against the registered DLL (no driver answers)
#   program EXE [case] [FILE...]
#               run another test program of the windows build, the files
#               given as Windows paths
#   output EXE EXPECTED STATUS
#               run a client whose whole output is known: it must print
#               exactly the file EXPECTED (CR LF read as LF) and exit STATUS
#   shutdown    stop the prefix's wineserver
# Every Wine call has a time limit, so a hung Wine fails the step instead of
# the whole run.
set -u
prefix="$1" dll="$2" client="$3" step="$4" name="${5:-}"

export WINEPREFIX="$prefix"
export WINEARCH=win32
export WINEDEBUG=-all
# No installers for Mono and Gecko in a fresh prefix, and no display needed.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

LIMIT=120
# Wine's helper processes (services, devices) outlive the program they were
# started for and inherit its output; writing through a file keeps them off
# the test's output pipe, so the step ends when the program does.
output="$(mktemp)"
trap 'rm -f "$output"' EXIT
limited() {
  timeout -k 10 "$LIMIT" "$@" >"$output" 2>&1
  local status=$?
  cat "$output"
  [ "$status" = 124 ] && echo "FAIL: timed out after ${LIMIT}s: $*"
  return "$status"
}

need() {
  command -v "$1" >/dev/null || { echo "FAIL: $1 not found (install wine and wine32:i386)"; exit 1; }
}
need wine
need wineserver
need winepath

# The DLL's path as Windows programs see it (Z: is the root directory).
windows_path() { limited winepath -w "$1" | tr -d '\r'; }

run_case() {
  echo "+ wine $(basename "$client") $*"
  limited wine "$client" "$@"
}

case "$step" in
  prefix)
    wineserver -k 2>/dev/null
    rm -rf "$prefix"
    mkdir -p "$(dirname "$prefix")"
    echo "+ wineboot -i ($prefix)"
    limited wineboot -i || { echo "FAIL: wineboot -i"; exit 1; }
    limited wineserver -w
    echo "+ set the Windows version to win98"
    limited wine reg add 'HKCU\Software\Wine' /v Version /d win98 /f || exit 1
    run_case platform
    ;;
  register | unregister)
    [ -f "$dll" ] || { echo "FAIL: no DLL at $dll"; exit 1; }
    path="$(windows_path "$dll")"
    if [ "$step" = register ]; then
      echo "+ wine regsvr32 $path"
      limited wine regsvr32 "$path" || { echo "FAIL: regsvr32 exit status $?"; exit 1; }
      run_case registered "$path"
    else
      echo "+ wine regsvr32 /u $path"
      limited wine regsvr32 /u "$path" || { echo "FAIL: regsvr32 /u exit status $?"; exit 1; }
      run_case unregistered
    fi
    ;;
  case)
    run_case "$name" "$(windows_path "$dll")"
    ;;
  kvctl)
    # Wine's display driver answers no private escape: kvctl lists the
    # display with no escape kind and says so clearly for driver facts.
    kvctl="$name" failed=0
    expect() {  # expect <exit status> <text> <command...>
      local status="$1" text="$2"; shift 2
      echo "+ wine kvctl.exe $*"
      limited wine "$kvctl" "$@"
      local got=$?
      if [ "$got" != "$status" ] || ! grep -qF -- "$text" "$output"; then
        echo "FAIL: kvctl $* exited $got (wanted $status) or lacks: $text"; failed=$((failed + 1))
      fi
    }
    expect 0 'Wine Adapter' devices
    expect 14 'does not answer the KVHAL escapes' info
    expect 14 'not supported by the driver' gamma
    expect 0 '"escapeKind"' --json devices
    echo "kvctl: $((4 - failed)) passed, $failed failed"
    exit "$failed"
    ;;
  program)
    shift 4
    exe="$1" arguments=()
    shift
    [ $# -gt 0 ] && { arguments+=("$1"); shift; }
    for file in "$@"; do arguments+=("$(windows_path "$file")"); done
    echo "+ wine $(basename "$exe") ${arguments[*]}"
    limited wine "$exe" "${arguments[@]}"
    ;;
  output)
    exe="$name" expected="$6" status="$7"
    echo "+ wine $(basename "$exe")"
    limited wine "$exe"
    got=$?
    tr -d '\r' <"$output" | diff -u "$expected" - || { echo "FAIL: the output differs from $expected"; exit 1; }
    [ "$got" = "$status" ] || { echo "FAIL: exit status $got, wanted $status"; exit 1; }
    echo "output and exit status $status as expected"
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
