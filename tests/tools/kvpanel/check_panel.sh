#!/bin/bash
# Checks the built kvpanel.exe from its headers, import table and resources,
# as the cross binutils read them, so that it loads on Windows 95:
#   check_panel.sh imports|headers|resources <kvpanel.exe>
#   check_panel.sh planted <kvpanel_planted.exe>  the import check finds the
#                                                 one planted later import
# OBJDUMP and WINDRES name the tools (default: the mingw-w64 i686 ones).
set -u
check="${1:-}"
exe="${2:-}"
OBJDUMP="${OBJDUMP:-i686-w64-mingw32-objdump}"
WINDRES="${WINDRES:-i686-w64-mingw32-windres}"

# What the panel may import, by DLL. Every name here is a function that the
# first release of Windows 95 exports from that DLL (its USER32, GDI32 and
# KERNEL32; OLE32 of COM as Windows 95 ships it; COMCTL32 4.00, which has the
# property sheet, the trackbar, the up-down control and the list view, the
# last three reached by window class). A name is added here only after that
# has been checked; no C runtime DLL is allowed at all.
ALLOWED_IMPORTS="
COMCTL32.DLL InitCommonControls PropertySheetA CreatePropertySheetPageA
OLE32.DLL CoInitialize CoUninitialize CoCreateInstance
KERNEL32.DLL ExitProcess GetModuleHandleA
GDI32.DLL CreatePen DeleteObject LineTo MoveToEx Polyline SelectObject
USER32.DLL BeginPaint EndPaint CheckDlgButton IsDlgButtonChecked DefWindowProcA RegisterClassA LoadCursorA
USER32.DLL DialogBoxParamA EndDialog GetDlgItem GetDlgCtrlID GetDlgItemInt SetDlgItemInt SetDlgItemTextA
USER32.DLL SendDlgItemMessageA SendMessageA PostMessageA MessageBoxA ExitWindowsEx
USER32.DLL EnableWindow IsWindowEnabled GetParent GetFocus SetFocus GetWindowLongA SetWindowLongA
USER32.DLL GetClientRect InflateRect InvalidateRect FillRect FrameRect DrawFocusRect
USER32.DLL GetSysColor GetSysColorBrush SetTimer KillTimer
"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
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

check_imports() {
  local allowed_dlls allowed dll fn count=0
  allowed_dlls="$(awk 'NF { print $1 }' <<<"$ALLOWED_IMPORTS" | upper | sort -u)"
  allowed="$(awk 'NF { for (i = 2; i <= NF; i++) print $1, $i }' <<<"$ALLOWED_IMPORTS" | upper)"
  while read -r dll fn; do
    [ -n "$dll" ] || continue
    if [ -z "$fn" ]; then
      grep -qx "$(upper <<<"$dll")" <<<"$allowed_dlls" || fail "imports from $dll, which is not allowed"
      continue
    fi
    count=$((count + 1))
    grep -qx "$(upper <<<"$dll $fn")" <<<"$allowed" || fail "imports $fn from $dll, which is not on its Windows 95 list"
  done < <(list_imports)
  [ "$count" -gt 0 ] || fail "no imports found (cannot read the import table?)"
  echo "$count imported functions:"
  list_imports | awk 'NF == 2 { print "  " $1 " " $2 }'
}

check_headers() {
  grep -q 'file format pei-i386' <<<"$headers" || fail "not a 32-bit x86 PE file"
  grep -q '^	DLL$' <<<"$headers" && fail "the DLL characteristic is set on a program"
  [ "$(header_field Subsystem)" = 00000002 ] || fail "subsystem is $(header_field Subsystem), not Windows GUI (2)"
  local field
  for field in SubsystemVersion OSystemVersion; do
    local major minor
    major="$(header_field "Major$field")" minor="$(header_field "Minor$field")"
    echo "$field $major.$minor"
    [ "$major.$minor" = 4.0 ] || fail "$field is $major.$minor, not 4.0"
  done
  # Thread-local data or a C runtime's start-up would add sections.
  local sections section
  sections="$("$OBJDUMP" -h "$exe" | awk '$1 ~ /^[0-9]+$/ { print $2 }')"
  for section in $sections; do
    grep -qw -- "$section" <<<".text .data .rdata .bss .idata .rsrc .reloc" || fail "unexpected section $section"
  done
  echo "sections:" $sections
  echo "kvpanel.exe: $(stat -c %s "$exe") bytes"
}

check_resources() {
  command -v "$WINDRES" >/dev/null || { fail "$WINDRES not found (install binutils-mingw-w64-i686)"; return; }
  local rc strings expected
  rc="$("$WINDRES" -i "$exe" -O rc 2>&1)" || { fail "$WINDRES cannot read the resources: $rc"; return; }
  strings="$(grep -E '^ *VALUE "' <<<"$rc" | sed -E 's/^ *//' | sort)"
  expected="$(sort <<'END'
VALUE "FileDescription", "Kelvara 2.0 Display Settings"
VALUE "FileVersion", "2.00.1"
VALUE "InternalName", "kvpanel"
VALUE "OriginalFilename", "kvpanel.exe"
VALUE "ProductName", "Kelvara 2.0"
VALUE "ProductVersion", "2.00.1"
VALUE "Translation", 0x409, 1252
END
)"
  if [ "$strings" != "$expected" ]; then
    fail "version resource values differ:"
    diff <(echo "$expected") <(echo "$strings") | sed 's/^/    /'
  fi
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

# The import check on the planted program must fail with exactly one finding.
check_planted() {
  local found
  found="$(check_imports | grep '^FAIL: ')"
  failures=0
  echo "the import check on the planted program found:"
  echo "$found" | sed 's/^/  /'
  [ "$found" = "FAIL: imports GetFileSizeEx from KERNEL32.dll, which is not on its Windows 95 list" ] ||
    fail "the import check did not find exactly the planted GetFileSizeEx"
}

case "$check" in
  imports) check_imports ;;
  planted) check_planted ;;
  headers) check_headers ;;
  resources) check_resources ;;
  *) echo "usage: $0 imports|headers|resources <kvpanel.exe> | planted <kvpanel_planted.exe>"; exit 2 ;;
esac
[ "$failures" = 0 ] || { echo "$check: $failures failure(s)"; exit 1; }
echo "$check: ok"
