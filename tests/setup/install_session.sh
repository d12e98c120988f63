#!/bin/bash
# The release package installed and removed with Wine's own tools, in fresh
# prefixes reporting one Windows version:
#   install_session.sh <work dir> <kvhal-VERSION.zip> <kvhal_cclient.exe>
#                      <the client's expected output> <win98|win95> <setupx|setupapi>
# 1. A fresh prefix, the zip unpacked into C:\KVHAL; its registry and file
#    tree taken.
# 2. KVHAL.INF's DefaultInstall through rundll.exe setupx.dll (the 9x
#    right-click Install) or rundll32.exe setupapi.dll: the difference is
#    exactly the table below; the Start menu's SETUP.INI exactly its lines.
# 3. The class keys equal what regsvr32 of the same DLL writes in another
#    fresh prefix of the same version.
# 4. The C client creates the object through CoCreateInstance (Wine's
#    display driver answers no escape, so its session ends at Open).
# 5. uninstaller --list shows the entry.
# 6. Installed again over an older copy (files changed): the same state.
# 7. The entry's own UninstallString, run as Add/Remove Programs runs it:
#    the registry and files are "before" again, but for the program folder,
#    left empty (the 9x setup engine removes files, not folders).
# Wine has no shell that reads SETUP.INI (Windows 9x's makes the Start menu
# links from it, then deletes it), so this script checks its lines and then
# deletes it as that shell does.
set -u
work="$1" zip="$2" client="$3" client_output="$4" version="$5" engine="$6"
here="$(cd "$(dirname "$0")" && pwd)"

LIMIT=120
output="$(mktemp)"
prefix=""
cleanup() {
  [ -n "$prefix" ] && WINEPREFIX="$prefix" wineserver -k 2>/dev/null
  rm -f "$output"
}
trap cleanup EXIT
prefix="$work/prefix"
source "$here/../wine/wine_common.sh"
unset DISPLAY WAYLAND_DISPLAY
need python3

failed=0 checks=0
check() {  # check <what> <command...>: one check, passed when the command succeeds
  local what="$1"; shift
  checks=$((checks + 1))
  if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failed=$((failed + 1)); fi
}

# A fresh prefix reporting $version; $1 is its folder.
fresh_prefix() {
  export WINEPREFIX="$1"
  prefix="$1"
  wineserver -k 2>/dev/null
  rm -rf "$1"
  echo "+ wineboot -i ($1, $version)"
  limited wineboot -i || { echo "FAIL: wineboot -i"; exit 1; }
  limited wine reg add 'HKCU\Software\Wine' /v Version /d "$version" /f >/dev/null || exit 1
  # The first program after wineboot ends Wine's own set-up of the devices
  # (it rewrites a few keys): one start before "before" is taken.
  stop_server
  limited wine cmd /c exit
  stop_server
}

# Wine writes the registry files when its server stops.
stop_server() { wineserver -k 2>/dev/null; wineserver -w; }

snapshot() { stop_server; python3 "$here/snapshot.py" "$prefix" >"$1"; }

# Lines of $2 that $1 lacks ("added"), or of $1 that $2 lacks ("removed").
added() { comm -13 "$1" "$2"; }
removed() { comm -23 "$1" "$2"; }
same_lines() {  # same_lines <expected file> <actual file>
  diff -u "$1" "$2" >"$output.diff" && return 0
  cat "$output.diff"; return 1
}

rm -rf "$work"
mkdir -p "$work/package"
python3 -m zipfile -e "$zip" "$work/package" || { echo "FAIL: cannot unpack $zip"; exit 1; }
package="$work/package"
release="$(basename "$zip" .zip)"
release="${release#kvhal-}"

# What the package's own file gives as a snapshot line, at its installed path.
installed_file() {  # installed_file <path under drive_c> <package file>
  printf 'file %s %d %s\n' "$1" "$(stat -c %s "$package/$2")" "$(md5sum <"$package/$2" | cut -d' ' -f1)"
}

CLASS='{4B5D1C80-2E63-4A7F-9B21-5C0D7E4A1101}'
LIBID='{61D64794-F1A9-4E07-A5B7-DEA0F3E04AA8}'
CLASSES='HKLM\Software\Classes'
UNINSTALL='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\KVHAL'
DESCRIPTION='"Kelvara Hardware Abstraction Layer"'

# Everything DefaultInstall adds, and nothing else.
expected_install() {
  cat <<TABLE
dir  Program Files/KVHAL
$(installed_file "Program Files/KVHAL/kvpanel.exe" kvpanel.exe)
$(installed_file "Program Files/KVHAL/kvctl.exe" kvctl.exe)
$(installed_file "Program Files/KVHAL/kvtray.exe" kvtray.exe)
$(installed_file "Program Files/KVHAL/README.TXT" README.TXT)
$(installed_file "Program Files/KVHAL/kvhal.h" kvhal.h)
$(installed_file "Program Files/KVHAL/kvhal.idl" kvhal.idl)
$(installed_file "windows/system32/KVHal.dll" KVHal.dll)
$(installed_file "windows/system32/KVHal.tlb" KVHal.tlb)
$(installed_file "windows/system32/kvpanel.cpl" kvpanel.cpl)
$(installed_file "windows/inf/KVHAL.INF" KVHAL.INF)
key  $CLASSES\CLSID\\$CLASS
key  $CLASSES\CLSID\\$CLASS\InprocServer32
key  $CLASSES\CLSID\\$CLASS\ProgID
key  $CLASSES\CLSID\\$CLASS\VersionIndependentProgID
key  $CLASSES\KelvaraHAL
key  $CLASSES\KelvaraHAL\CLSID
key  $CLASSES\KelvaraHAL\CurVer
key  $CLASSES\KelvaraHAL.1
key  $CLASSES\KelvaraHAL.1\CLSID
key  $CLASSES\Typelib\\$LIBID
key  $CLASSES\Typelib\\$LIBID\1.0
key  $CLASSES\Typelib\\$LIBID\1.0\0
key  $CLASSES\Typelib\\$LIBID\1.0\0\win32
key  $CLASSES\Typelib\\$LIBID\1.0\FLAGS
key  $CLASSES\Typelib\\$LIBID\1.0\HELPDIR
key  $UNINSTALL
value $CLASSES\CLSID\\$CLASS @=$DESCRIPTION
value $CLASSES\CLSID\\$CLASS\InprocServer32 @="C:\\\\windows\\\\system32\\\\KVHal.dll"
value $CLASSES\CLSID\\$CLASS\ProgID @="KelvaraHAL.1"
value $CLASSES\CLSID\\$CLASS\VersionIndependentProgID @="KelvaraHAL"
value $CLASSES\KelvaraHAL @=$DESCRIPTION
value $CLASSES\KelvaraHAL\CLSID @="$CLASS"
value $CLASSES\KelvaraHAL\CurVer @="KelvaraHAL.1"
value $CLASSES\KelvaraHAL.1 @=$DESCRIPTION
value $CLASSES\KelvaraHAL.1\CLSID @="$CLASS"
value $CLASSES\Typelib\\$LIBID\1.0 @="KVHal"
value $CLASSES\Typelib\\$LIBID\1.0\0\win32 @="C:\\\\windows\\\\system32\\\\KVHal.tlb"
value $CLASSES\Typelib\\$LIBID\1.0\FLAGS @="0"
value $CLASSES\Typelib\\$LIBID\1.0\HELPDIR @="C:\\\\windows\\\\system32"
value $UNINSTALL "DisplayName"="KVHAL $release (Kelvara 2.0 display control)"
value $UNINSTALL "DisplayVersion"="$release"
value $UNINSTALL "Publisher"="Orvanti"
value $UNINSTALL "UninstallString"="RunDll setupx.dll,InstallHinfSection DefaultUninstall 132 C:\\\\windows\\\\inf\\\\KVHAL.INF"
TABLE
}

# SETUP.INI's Start menu folder as Wine's profile functions write it (each
# line a key with an empty value); removal names each link without a command.
MENU_ITEMS='"KVHAL Display Settings","C:\Program Files\KVHAL\kvpanel.exe",,,,"C:\Program Files\KVHAL"=
"KVHAL Quick Switch","C:\Program Files\KVHAL\kvtray.exe",,,,"C:\Program Files\KVHAL"=
"KVHAL Command-Line Help","command.com /k kvctl.exe --help",,,,"C:\Program Files\KVHAL"=
"KVHAL Readme","notepad.exe README.TXT",,,,"C:\Program Files\KVHAL"='
MENU_REMOVALS='"KVHAL Display Settings"=
"KVHAL Quick Switch"=
"KVHAL Command-Line Help"=
"KVHAL Readme"='
menu_file() {  # menu_file <link lines>
  printf '[progman.groups]\nKVHAL=KVHAL\n[KVHAL]\n%s\n' "$1"
}
# Checks SETUP.INI and deletes it, as the 9x shell does once it has made the links.
take_menu() {  # take_menu <what> <link lines>
  local ini="$prefix/drive_c/windows/setup.ini"
  check "$1" same_lines <(menu_file "$2") <(tr -d '\r' <"$ini" 2>/dev/null)
  rm -f "$ini"
}

# The 16-bit setup engine takes 8.3 paths only: the package is unpacked
# into C:\KVHAL, as a user would unpack it into a folder of the disk.
INF_PATH='C:\KVHAL\KVHAL.INF'
inf_path() { echo "$INF_PATH"; }
install() {
  if [ "$engine" = setupx ]; then
    echo "+ wine rundll.exe setupx.dll,InstallHinfSection DefaultInstall 132 $(inf_path)"
    limited wine rundll.exe setupx.dll,InstallHinfSection DefaultInstall 132 "$(inf_path)"
  else
    echo "+ wine rundll32.exe setupapi.dll,InstallHinfSection DefaultInstall 132 $(inf_path)"
    limited wine rundll32.exe setupapi.dll,InstallHinfSection DefaultInstall 132 "$(inf_path)"
  fi
}

# The class's three trees in a snapshot.
class_keys() { grep -E "^(key |value) HKLM\\\\Software\\\\Classes\\\\(CLSID\\\\\\$CLASS|KelvaraHAL|KelvaraHAL\\.1)( |\\\\|$)" "$1"; }

# 1. before: the package unpacked
fresh_prefix "$work/prefix"
cp -r "$package" "$prefix/drive_c/KVHAL"
snapshot "$work/before.txt"

# 2. install
check "DefaultInstall through $engine" install
take_menu "SETUP.INI names the Start menu folder and its three links" "$MENU_ITEMS"
snapshot "$work/installed.txt"
check "the install added exactly the expected files and registry entries" \
  same_lines <(expected_install | sort) <(added "$work/before.txt" "$work/installed.txt")
check "the install changed or removed nothing" same_lines /dev/null <(removed "$work/before.txt" "$work/installed.txt")

# 4. the client, through CoCreateInstance
echo "+ wine kvhal_cclient.exe"
limited wine "$client" >/dev/null
status=$?
check "kvhal_cclient.exe creates the object and ends at Open (status $status, wanted 3)" [ "$status" = 3 ]
check "kvhal_cclient.exe printed $(basename "$client_output")" same_lines "$client_output" <(tr -d '\r' <"$output")

# 5. Add/Remove Programs' list
limited wine uninstaller --list >/dev/null
check "uninstaller --list shows KVHAL" grep -qxF "KVHAL|||KVHAL $release (Kelvara 2.0 display control)" <(tr -d '\r' <"$output")
snapshot "$work/installed.txt"

# 6. again, over an older copy
printf 'an older readme\r\n' >"$prefix/drive_c/Program Files/KVHAL/README.TXT"
head -c 4096 "$package/kvpanel.exe" >"$prefix/drive_c/Program Files/KVHAL/kvpanel.exe"
check "DefaultInstall again, over an older copy" install
take_menu "SETUP.INI as after the first install" "$MENU_ITEMS"
snapshot "$work/again.txt"
check "installing again gives the state of the first install" same_lines "$work/installed.txt" "$work/again.txt"

# 7. the uninstall entry's own command, after the quick switch was set to
#    start with Windows (its Run value goes too)
limited wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Run' /v "KVHAL tray" \
  /d '"C:\Program Files\KVHAL\kvtray.exe"' /f >/dev/null
limited wine reg query "$UNINSTALL" /v UninstallString >/dev/null
command="$(tr -d '\r' <"$output" | sed -n 's/^ *UninstallString *REG_SZ *//p')"
echo "+ wine cmd /c $command"
check "the uninstall command runs" limited wine cmd /c "$command"
take_menu "SETUP.INI takes the three links away" "$MENU_REMOVALS"
snapshot "$work/after.txt"
check "the uninstall left nothing but the empty program folder" \
  same_lines <(echo "dir  Program Files/KVHAL") <(added "$work/before.txt" "$work/after.txt")
check "the uninstall removed nothing that was there before" same_lines /dev/null <(removed "$work/before.txt" "$work/after.txt")
class_keys "$work/installed.txt" >"$work/class_inf.txt"
stop_server

# 3. regsvr32 of the same DLL in another fresh prefix
fresh_prefix "$work/prefix-regsvr32"
snapshot "$work/regsvr32-before.txt"
cp "$package/KVHal.dll" "$prefix/drive_c/windows/system32/KVHal.dll"
echo "+ wine regsvr32 C:\\windows\\system32\\KVHal.dll"
check "regsvr32 registers the DLL" limited wine regsvr32 'C:\windows\system32\KVHal.dll'
snapshot "$work/regsvr32.txt"
added "$work/regsvr32-before.txt" "$work/regsvr32.txt" >"$work/regsvr32-added.txt"
class_keys "$work/regsvr32-added.txt" >"$work/class_regsvr32.txt"
check "the INF's class keys are regsvr32's ($(wc -l <"$work/class_regsvr32.txt") lines)" \
  same_lines "$work/class_regsvr32.txt" "$work/class_inf.txt"
stop_server
prefix=""

echo "install ($version, $engine): $((checks - failed)) passed, $failed failed"
exit "$failed"
