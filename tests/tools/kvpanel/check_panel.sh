#!/bin/bash
# Checks the built kvpanel.exe from its headers, import table and resources,
# as the cross binutils read them:
#   check_panel.sh runtime|resources <kvpanel.exe>
#   runtime    no C or C++ runtime: no runtime DLL imported, no section that a
#              runtime's start-up or thread-local data would add, a program
#              (not a DLL) with its own entry point
#   resources  the version resource, the icon, the seven dialogs in the
#              system dialog font
# Whether it loads on Windows 95 and 98 is tests/dll/check_windows9x.sh.
# OBJDUMP and WINDRES name the tools (default: the mingw-w64 i686 ones).
set -u
check="${1:-}"
exe="${2:-}"
OBJDUMP="${OBJDUMP:-i686-w64-mingw32-objdump}"
WINDRES="${WINDRES:-i686-w64-mingw32-windres}"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
source "$(dirname "$0")/../../dll/version_resource.sh"
upper() { tr '[:lower:]' '[:upper:]'; }

[ -f "$exe" ] || { echo "FAIL: no program at '$exe' (build the windows configuration first)"; exit 1; }
command -v "$OBJDUMP" >/dev/null || { echo "FAIL: $OBJDUMP not found (install binutils-mingw-w64-i686)"; exit 1; }
headers="$("$OBJDUMP" -p "$exe")" || { echo "FAIL: $OBJDUMP cannot read $exe"; exit 1; }

# "DLL function" per imported function; "DLL <ordinal N>" for one by ordinal.
list_imports() {
  awk '/^The Import Tables/ { inside = 1 }
       /^There is an export table|^The Export Tables|^PE File Base Relocations/ { inside = 0 }
       inside && /^\tDLL Name: / { dll = $3; print dll; next }
       inside && dll != "" && /^\t[0-9a-f]+\t/ { print dll, ($3 == "" ? "<ordinal " $2 ">" : $3) }' <<<"$headers"
}

header_field() { awk -v name="$1" '$1 == name { print $2; exit }' <<<"$headers"; }

check_runtime() {
  local dlls dll
  dlls="$(list_imports | awk 'NF == 1' | upper | sort -u)"
  [ -n "$dlls" ] || fail "no imports found (cannot read the import table?)"
  for dll in $dlls; do
    case "$dll" in
      KERNEL32.DLL | USER32.DLL | GDI32.DLL | OLE32.DLL | COMCTL32.DLL | ADVAPI32.DLL) ;;
      *) fail "imports from $dll, which is not one of the six system DLLs the panel uses" ;;
    esac
  done
  echo "imports from:" $dlls
  grep -q '^	DLL$' <<<"$headers" && fail "the DLL characteristic is set on a program"
  [ "$(header_field AddressOfEntryPoint)" != 00000000 ] || fail "no entry point"
  local sections section
  sections="$("$OBJDUMP" -h "$exe" | awk '$1 ~ /^[0-9]+$/ { print $2 }')"
  for section in $sections; do
    grep -qw -- "$section" <<<".text .data .rdata .bss .idata .rsrc .reloc" || fail "unexpected section $section"
  done
  echo "sections:" $sections
  echo "kvpanel.exe: $(stat -c %s "$exe") bytes"
}

check_resources() {
  check_version_resource "$exe" "Kelvara 2.0 Display Settings" kvpanel kvpanel.exe || return
  local rc="$version_rc"
  # The program's icon (resource 1), in two sizes.
  grep -q '^1 14 /\* RT_GROUP_ICON' <<<"$rc" || fail "no icon group 1"
  [ "$(grep -c 'RT_ICON \*/' <<<"$rc")" = 2 ] || fail "not two icon images"
  # The six pages and the keep-or-restore dialog, each in the shell dialog font.
  local dialogs fonts
  dialogs="$(grep -cE '^[0-9]+ DIALOG' <<<"$rc")"
  fonts="$(grep -c 'FONT 8, "MS Shell Dlg"' <<<"$rc")"
  echo "dialogs: $dialogs, in MS Shell Dlg 8: $fonts"
  [ "$dialogs" = 7 ] || fail "$dialogs dialogs, not 7"
  [ "$fonts" = 7 ] || fail "$fonts dialogs in MS Shell Dlg 8, not 7"
}

case "$check" in
  runtime) check_runtime ;;
  resources) check_resources ;;
  *) echo "usage: $0 runtime|resources <kvpanel.exe>"; exit 2 ;;
esac
[ "$failures" = 0 ] || { echo "$check: $failures failure(s)"; exit 1; }
echo "$check: ok"
