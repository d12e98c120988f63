#!/bin/bash
# Checks that a shipped Windows program would load on Windows 95 and 98, from
# its headers and import table as the cross binutils read them:
#   check_windows9x.sh <program.exe|.dll>
# Every imported function must be in the allow-list of its DLL,
# windows9x/<DLL>.txt (each list says where its names come from); a DLL
# without a list, or an import by ordinal, fails. The PE subsystem and OS
# versions must be 4.0. The last line counts what was found:
#   windows9x: <program>: N imports, M not on Windows 9x
# OBJDUMP names the tool (default: the mingw-w64 i686 one).
set -u
program="${1:-}"
OBJDUMP="${OBJDUMP:-i686-w64-mingw32-objdump}"
LISTS="$(dirname "$0")/windows9x"

[ -f "$program" ] || { echo "FAIL: no program at '$program' (build the windows configuration first)"; exit 1; }
command -v "$OBJDUMP" >/dev/null || { echo "FAIL: $OBJDUMP not found (install binutils-mingw-w64-i686)"; exit 1; }
headers="$("$OBJDUMP" -p "$program")" || { echo "FAIL: $OBJDUMP cannot read $program"; exit 1; }
name="$(basename "$program")"

failures=0
fail() { echo "FAIL: $name: $*"; failures=$((failures + 1)); }

# "DLL function" per imported function; "DLL #<hint>" for one by ordinal.
imports() {
  awk '/^The Import Tables/ { inside = 1 }
       /^There is an export table|^The Export Tables|^PE File Base Relocations/ { inside = 0 }
       inside && /^\tDLL Name: / { dll = $3; next }
       inside && dll != "" && /^\t[0-9a-f]+\t/ { print dll, ($3 == "" ? "#" $2 : $3) }' <<<"$headers"
}

# The names of one allow-list, comments and blank lines left out.
allowed() { sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$1"; }

header_field() { awk -v field="$1" '$1 == field { print $2; exit }' <<<"$headers"; }

check_version() {  # what major-field minor-field
  local major minor
  major="$(header_field "$2")" minor="$(header_field "$3")"
  [ "$major.$minor" = 4.0 ] || fail "$1 version is $major.$minor, not 4.0"
}

check_version subsystem MajorSubsystemVersion MinorSubsystemVersion
check_version "OS" MajorOSystemVersion MinorOSystemVersion

count=0
while read -r dll fn; do
  [ -n "$dll" ] || continue
  count=$((count + 1))
  list="$LISTS/$(tr '[:lower:]' '[:upper:]' <<<"${dll%.[dD][lL][lL]}").txt"
  if [ ! -f "$list" ]; then
    fail "imports $fn from $dll, a DLL with no Windows 9x allow-list"
  elif [[ "$fn" == "#"* ]]; then
    fail "imports $dll by ordinal ($fn)"
  elif ! allowed "$list" | grep -qx -- "$fn"; then
    fail "imports $fn from $dll, which is not in $(basename "$list") (not known on Windows 95/98)"
  fi
done < <(imports)
[ "$count" -gt 0 ] || fail "no imports found (cannot read the import table?)"
echo "windows9x: $name: $count imports, $failures not on Windows 9x"
[ "$failures" -eq 0 ]
