#!/bin/bash
# One step of the Wine tests, in a throwaway Wine prefix:
#   wine_session.sh <prefix dir> <KVHal.dll> <test program> <step> [case]
# The test program is a program of cases on the harness of wine_check.h
# (kvhal_wine_tests.exe, kvhal_conformance.exe). Steps:
#   prefix      make a fresh prefix that reports Windows 98, and check it does
#   register    regsvr32 the DLL, then check the registry it leaves
#   unregister  regsvr32 /u the DLL, then check the three trees are gone
#   case NAME   run one case of the test program, with the DLL's path
#   suite       all at once in a prefix of the program's own: a fresh prefix,
#               the DLL registered, every case of the program with the DLL's
#               path (--all), the prefix's wineserver stopped
#   kvctl EXE   run kvctl.exe against the registered DLL (no driver answers)
#   demo EXE HOST
#               run the demo EXE (the real DLL beside it, bound to the
#               emulated machine) and require the output of the host demo
#               HOST (the library linked in), byte for byte
#   kvctl_machine EXE HOST
#               every command of kvctl_commands.txt with --json on two copies
#               of one machine folder, by kvctl.exe --machine under Wine (the
#               real DLL bound to the emulated machine) and by the host kvctl
#               HOST: the same output and exit status, the same folders after
#               each command
#   kvctl_rates EXE HOST
#               kvctl.exe --machine on a folder made by the host kvctl HOST
#               whose mode in effect lists "60,,85": the rates it offers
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

LIMIT=120
output="$(mktemp)"
trap 'rm -f "$output"' EXIT
source "$(dirname "$0")/wine_common.sh"
# No display needed.
unset DISPLAY WAYLAND_DISPLAY

run_case() {
  echo "+ wine $(basename "$client") $*"
  limited wine "$client" "$@"
}

# A fresh prefix that reports Windows 98.
make_prefix() {
  wineserver -k 2>/dev/null
  rm -rf "$prefix"
  mkdir -p "$(dirname "$prefix")"
  echo "+ wineboot -i ($prefix)"
  limited wineboot -i || { echo "FAIL: wineboot -i"; exit 1; }
  limited wineserver -w
  echo "+ set the Windows version to win98"
  limited wine reg add 'HKCU\Software\Wine' /v Version /d win98 /f || exit 1
}

# regsvr32 the DLL at the Windows path $1, as an installer would.
register_dll() {
  echo "+ wine regsvr32 $1"
  limited wine regsvr32 "$1" || { echo "FAIL: regsvr32 exit status $?"; exit 1; }
}

case "$step" in
  prefix)
    make_prefix
    run_case platform
    ;;
  register | unregister)
    [ -f "$dll" ] || { echo "FAIL: no DLL at $dll"; exit 1; }
    path="$(windows_path "$dll")"
    if [ "$step" = register ]; then
      register_dll "$path"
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
  suite)
    [ -f "$dll" ] || { echo "FAIL: no DLL at $dll"; exit 1; }
    [ -f "$client" ] || { echo "FAIL: no test program at $client"; exit 1; }
    trap 'rm -f "$output"; wineserver -k 2>/dev/null' EXIT
    make_prefix
    path="$(windows_path "$dll")"
    register_dll "$path"
    LIMIT=240
    run_case --all "$path"
    status=$?
    grep -qE "^$(basename "$client" .exe): [0-9]+ passed" "$output" ||
      echo "FAIL: the program ended without its summary (exit status $status)"
    exit "$status"
    ;;
  kvctl)
    # Wine's display driver answers no private escape: kvctl lists the
    # display with no escape kind and says so clearly for driver facts.
    kvctl="$name" failed=0 checks=0
    expect() {  # expect <exit status> <text> <command...>
      local status="$1" text="$2"; shift 2
      checks=$((checks + 1))
      echo "+ wine kvctl.exe $*"
      limited wine "$kvctl" "$@"
      local got=$?
      if [ "$got" != "$status" ] || ! grep -qF -- "$text" "$output"; then
        echo "FAIL: kvctl $* exited $got (wanted $status) or lacks: $text"; failed=$((failed + 1))
      fi
    }
    expect 0 'Wine Adapter' devices
    expect 14 'does not answer the KVHAL escapes' info
    expect 14 'unknown (the driver does not answer the KVHAL escapes)' gamma
    expect 0 '"escapeKind"' --json devices
    # A file read through the C++ runtime's file streams (whose file-status
    # import tools/win9x/imports.cpp serves): the profile is checked before
    # any device is opened.
    printf '{"kvctlProfile": 1, "mode": {"width": 0, "height": 600}}' >"$prefix/drive_c/kvctl-profile.json"
    expect 7 "mode.width must be a whole number from 1 to 65535 (it is 0)" profile apply 'C:\kvctl-profile.json'
    # A path from the drive's root ("/..." in Wine's unix form) is a path, not an option.
    rooted="$prefix/drive_c/kvctl-rooted"
    rm -rf "$rooted" "$rooted.json" "$rooted.csv"
    expect 7 "mode.width must be a whole number from 1 to 65535 (it is 0)" profile apply "$prefix/drive_c/kvctl-profile.json"
    expect 0 "Made a default machine in $rooted" machine new "$rooted"
    expect 0 "Saved" --machine "$rooted" profile save "$rooted.json"
    expect 0 "Ramp written to $rooted.csv" --machine "$rooted" gamma --csv "$rooted.csv"
    expect 0 'Gamma ramp of \\.\Display1 set.' --machine "$rooted" gamma set "$rooted.csv"
    # The emulated machine's commands need --machine on Windows.
    expect 9 "'registry' needs --machine DIR on Windows" registry
    # On the real system a dry run makes no changing call, and names it.
    expect 0 'What the library would write is known only once it runs.' gamma set 2.0 --dry-run
    expect 0 '"call": "IGammaRamp::SetGammaRamp"' --json gamma set 2.0 --dry-run
    # Standard output that cannot be written is a failure of its own (status 20).
    checks=$((checks + 1))
    echo "+ wine kvctl.exe --help >/dev/full"
    timeout -k 10 "$LIMIT" wine "$kvctl" --help >/dev/full 2>"$output"
    got=$?
    if [ "$got" != 20 ] || ! grep -qF "kvctl: cannot write to standard output" "$output"; then
      echo "FAIL: kvctl --help >/dev/full exited $got (wanted 20)"; failed=$((failed + 1))
    fi
    echo "kvctl: $((checks - failed)) passed, $failed failed"
    exit "$failed"
    ;;
  demo)
    demo="$name" host="${6:-}"
    echo "+ $host"
    "$host" >"$output.host" 2>&1 || { cat "$output.host"; echo "FAIL: the host demo exited $?"; exit 1; }
    echo "+ wine $(basename "$demo")"
    # Its standard output alone: Wine's own messages go to standard error.
    timeout -k 10 "$LIMIT" wine "$demo" >"$output" 2>"$output.err"
    status=$?
    cat "$output.err" >&2
    if [ "$status" != 0 ]; then
      cat "$output"; echo "FAIL: the demo exited $status under Wine"; status=1
    # Text written by a Windows program ends its lines in CR LF.
    elif ! diff -u "$output.host" <(tr -d '\r' <"$output"); then
      echo "FAIL: the demo on the real DLL under Wine printed other text than on the host"; status=1
    else
      echo "demo: $(wc -l <"$output.host") lines, the same on the host and under Wine"
    fi
    rm -f "$output.host" "$output.err"
    exit "$status"
    ;;
  kvctl_machine)
    exe="$name" host="${6:-}" failed=0 count=0
    work="$(mktemp -d)"
    trap 'rm -f "$output"; rm -rf "$work"' EXIT
    mkdir -p "$work/host" "$work/wine"
    "$host" machine new "$work/host/m" >/dev/null || { echo "FAIL: the host kvctl cannot make a machine"; exit 1; }
    cp -r "$work/host/m" "$work/wine/m"
    # Wine's own messages on standard error are not kvctl's.
    wine_noise='^[0-9a-f]{4}:(err|fixme|warn|trace):'
    # The one thing each system spells its own way: the machine folder's full
    # path (a profile records where it was saved). Both spellings, also as
    # JSON writes them, read as MACHINE when outputs and folders are compared.
    export HOST_MACHINE WINE_MACHINE
    HOST_MACHINE="$(realpath "$work/host/m")"
    WINE_MACHINE="$(winepath -w "$work/wine/m" 2>/dev/null | tr -d '\r')"
    same_path() {  # same_path FILE...: the two spellings of the folder as MACHINE
      perl -pi -e 'for my $p ($ENV{HOST_MACHINE}, $ENV{WINE_MACHINE}) { next unless length $p;
        (my $j = $p) =~ s/\\/\\\\/g; s/\Q$j\E/MACHINE/g; s/\Q$p\E/MACHINE/g }' "$@"
    }
    while IFS= read -r line; do
      case "$line" in '' | '#'*) continue ;; esac
      read -r -a words <<<"$line"
      [ "${words[0]}" = --machine ] || words=(--machine m "${words[@]}")
      count=$((count + 1))
      (cd "$work/host" && "$host" --json "${words[@]}" >"$work/host.out" 2>"$work/host.err")
      hostStatus=$?
      (cd "$work/wine" && timeout -k 10 "$LIMIT" wine "$exe" --json "${words[@]}" >"$work/wine.raw" 2>"$work/wine.rawerr")
      wineStatus=$?
      tr -d '\r' <"$work/wine.raw" >"$work/wine.out"
      tr -d '\r' <"$work/wine.rawerr" | grep -Ev "$wine_noise" >"$work/wine.err"
      same_path "$work/host.out" "$work/wine.out" "$work/host.err" "$work/wine.err"
      problem=""
      [ "$hostStatus" = "$wineStatus" ] || problem="exit status $hostStatus on the host, $wineStatus under Wine"
      cmp -s "$work/host.out" "$work/wine.out" || problem="$problem; other output"
      cmp -s "$work/host.err" "$work/wine.err" || problem="$problem; other messages"
      rm -f "$work/wine.raw" "$work/wine.rawerr"
      rm -rf "$work/compare" && mkdir "$work/compare" && cp -r "$work/host" "$work/wine" "$work/compare/"
      find "$work/compare" -type f -exec bash -c "$(declare -f same_path); same_path \"\$@\"" _ {} +
      (cd "$work/compare" && diff -r host wine -x '*.out' -x '*.err') >"$work/folders.diff" 2>&1 || problem="$problem; other folders"
      if [ -n "$problem" ]; then
        failed=$((failed + 1))
        echo "FAIL: kvctl --json $line: ${problem#; }"
        diff -u "$work/host.out" "$work/wine.out" | head -20
        diff -u "$work/host.err" "$work/wine.err" | head -10
        head -20 "$work/folders.diff"
        # Go on from the same state.
        rm -rf "$work/wine" && cp -r "$work/host" "$work/wine"
      else
        echo "same: kvctl --json $line (exit $hostStatus)"
      fi
    done <"$(dirname "$0")/kvctl_commands.txt"
    echo "kvctl_machine: $((count - failed)) passed, $failed failed"
    [ "$count" -gt 0 ] && [ "$failed" = 0 ]
    exit
    ;;
  kvctl_rates)
    exe="$name" host="${6:-}"
    work="$(mktemp -d)"
    trap 'rm -f "$output"; rm -rf "$work"' EXIT
    "$host" machine new "$work/m" >/dev/null || { echo "FAIL: the host kvctl cannot make a machine"; exit 1; }
    # Display1's mode in effect, 1024x768x16, with an empty item in its list.
    perl -0pi -e 's/(\\Modes\\16\\1024,768\]\r\n\@=)"60,75,85"/$1"60,,85"/ or die' "$work/m/registry.reg" ||
      { echo "FAIL: no rate list of 1024x768x16 in the machine folder"; exit 1; }
    rates() {  # rates EXPECTED: kvctl.exe refresh offers EXPECTED
      (cd "$work" && timeout -k 10 "$LIMIT" wine "$exe" --machine m refresh) 2>/dev/null | tr -d '\r' >"$output"
      grep -qx "Offered        $1 Hz (and default, optimal)" "$output" && { echo "offered: $1"; return 0; }
      echo "FAIL: kvctl.exe refresh should offer $1 Hz"
      cat "$output"
      return 1
    }
    # The stored choice, 75, is offered with the listed rates; 0 is no rate.
    rates "60, 75, 85" || exit 1
    (cd "$work" && timeout -k 10 "$LIMIT" wine "$exe" --machine m refresh set 85 >/dev/null 2>&1) ||
      { echo "FAIL: kvctl.exe refresh set 85"; exit 1; }
    rates "60, 85"
    exit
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
