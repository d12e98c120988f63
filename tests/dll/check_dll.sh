#!/bin/bash
# Checks the built KVHal.dll from its headers, import and export tables and
# resources, as the cross binutils read them, so that it loads on Windows 95:
#   check_dll.sh imports|exports|headers|size|version|typelib <KVHal.dll>
# OBJDUMP and WINDRES name the tools (default: the mingw-w64 i686 ones).
set -u
check="${1:-}"
dll="${2:-}"
OBJDUMP="${OBJDUMP:-i686-w64-mingw32-objdump}"
WINDRES="${WINDRES:-i686-w64-mingw32-windres}"
SIZE_BUDGET=32768

# The platform functions the library may import, by DLL.
ALLOWED_IMPORTS="
GDI32.dll CreateDCA ExtEscape DeleteDC GetDeviceCaps
USER32.dll GetSystemMetrics EnumDisplaySettingsA ChangeDisplaySettingsA wsprintfA
KERNEL32.dll GetVersionExA GetModuleHandleA GetProcAddress GetModuleFileNameA
KERNEL32.dll InterlockedIncrement InterlockedDecrement
KERNEL32.dll GlobalAlloc GlobalLock GlobalUnlock GlobalHandle GlobalFree
KERNEL32.dll GetSystemDirectoryA FindFirstFileA FindClose FileTimeToSystemTime
VERSION.dll GetFileVersionInfoSizeA GetFileVersionInfoA VerQueryValueA
ole32.dll StringFromCLSID CoTaskMemFree
ADVAPI32.dll RegOpenKeyA RegOpenKeyExA RegCreateKeyA RegCreateKeyExA RegCloseKey
ADVAPI32.dll RegQueryValueExA RegSetValueExA RegDeleteValueA RegDeleteKeyA
ADVAPI32.dll RegEnumKeyA RegEnumKeyExA
"
EXPORTS="DllCanUnloadNow DllGetClassObject DllRegisterServer DllUnregisterServer"
SECTIONS=".text .data .rdata .bss .edata .idata .rsrc .reloc"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
source "$(dirname "$0")/version_resource.sh"
upper() { tr '[:lower:]' '[:upper:]'; }

[ -f "$dll" ] || { echo "FAIL: no DLL at '$dll' (build the windows configuration first)"; exit 1; }
command -v "$OBJDUMP" >/dev/null || { echo "FAIL: $OBJDUMP not found (install binutils-mingw-w64-i686)"; exit 1; }
headers="$("$OBJDUMP" -p "$dll")" || { echo "FAIL: $OBJDUMP cannot read $dll"; exit 1; }

# "DLL function" per imported function; "DLL <ordinal>" for one by ordinal.
list_imports() {
  awk '/^The Import Tables/ { inside = 1 }
       /^There is an export table|^The Export Tables|^PE File Base Relocations/ { inside = 0 }
       inside && /^\tDLL Name: / { dll = $3; print dll; next }
       inside && dll != "" && /^\t[0-9a-f]+\t/ { print dll, ($3 == "" ? "<ordinal " $2 ">" : $3) }' <<<"$headers"
}

list_exports() {
  awk '/^\[Ordinal\/Name Pointer\] Table/ { inside = 1; next }
       inside && /^\t\[ *[0-9]+\] / { print $NF; next }
       inside { inside = 0 }' <<<"$headers"
}

header_field() { awk -v name="$1" '$1 == name { print $2; exit }' <<<"$headers"; }

check_imports() {
  local allowed_dlls allowed dll fn count=0
  allowed_dlls="$(awk 'NF { print $1 }' <<<"$ALLOWED_IMPORTS" | upper | sort -u)"
  allowed="$(awk 'NF { for (i = 2; i <= NF; i++) print $1, $i }' <<<"$ALLOWED_IMPORTS" | upper)"
  while read -r dll fn; do
    [ -n "$dll" ] || continue
    if [ -z "$fn" ]; then
      grep -qx "$(upper <<<"$dll")" <<<"$allowed_dlls" || fail "imports from $dll, which is not one of the six system DLLs"
      continue
    fi
    count=$((count + 1))
    grep -qx "$(upper <<<"$dll $fn")" <<<"$allowed" || fail "imports $fn from $dll, which is not an allowed platform function"
  done < <(list_imports)
  [ "$count" -gt 0 ] || fail "no imports found (cannot read the import table?)"
  echo "$count imported functions:"
  list_imports | awk 'NF == 2 { print "  " $1 " " $2 }'
}

check_exports() {
  local found name
  found="$(list_exports | sort)"
  for name in $EXPORTS; do
    grep -qx "$name" <<<"$found" || fail "does not export $name"
  done
  for name in $found; do
    grep -qw "$name" <<<"$EXPORTS" || fail "exports $name, which is not one of the four server functions"
  done
  echo "exports:" $found
}

check_version_field() {  # name expected-major
  local value
  value="$(header_field "$1")"
  [ -n "$value" ] || { fail "no $1 in the headers"; return; }
  echo "$1 $value"
  [ "$value" -le 4 ] || fail "$1 is $value, above 4"
}

check_headers() {
  grep -q 'file format pei-i386' <<<"$headers" || fail "not a 32-bit x86 PE file"
  grep -q '^Magic.*PE32)' <<<"$headers" || fail "not a PE32 image"
  grep -q '^	DLL$' <<<"$headers" || fail "the DLL characteristic is not set"
  [ "$(header_field AddressOfEntryPoint)" != 00000000 ] || fail "no entry point (DllMain)"
  [ "$(header_field Subsystem)" = 00000002 ] || fail "subsystem is $(header_field Subsystem), not Windows GUI (2)"
  check_version_field MajorSubsystemVersion
  check_version_field MajorOSystemVersion
  local major minor
  major="$(header_field MajorSubsystemVersion)"; minor="$(header_field MinorSubsystemVersion)"
  [ "$major" = 4 ] && [ "$minor" != 0 ] && fail "subsystem version is $major.$minor, above 4.0"
  major="$(header_field MajorOSystemVersion)"; minor="$(header_field MinorOSystemVersion)"
  [ "$major" = 4 ] && [ "$minor" != 0 ] && fail "OS version is $major.$minor, above 4.0"
  # Sections a C runtime start-up or thread-local data would add.
  local section
  for section in $("$OBJDUMP" -h "$dll" | awk '$1 ~ /^[0-9]+$/ { print $2 }'); do
    grep -qw -- "$section" <<<"$SECTIONS" || fail "unexpected section $section"
  done
  echo "sections:" $("$OBJDUMP" -h "$dll" | awk '$1 ~ /^[0-9]+$/ { print $2 }')
}

check_size() {
  local size
  size=$(stat -c %s "$dll")
  echo "KVHal.dll: $size bytes, budget $SIZE_BUDGET"
  [ "$size" -le "$SIZE_BUDGET" ] || fail "$size bytes is over the budget of $SIZE_BUDGET"
}

check_version() {
  check_version_resource "$dll" "Kelvara 2.0 Hardware Abstract Layer" KVHal KVHal.DLL || return
  echo "$version_rc" | sed -n '/VERSIONINFO/,$p'
}

# The type library: KVHal.tlb beside the DLL, and the DLL's one TYPELIB
# resource (named 1) holding exactly its bytes. windres prints the resource
# as little-endian 32-bit words.
check_typelib() {
  local tlb rc resources words expected
  tlb="$(dirname "$dll")/KVHal.tlb"
  [ -f "$tlb" ] || { fail "no KVHal.tlb beside $dll"; return; }
  command -v "$WINDRES" >/dev/null || { fail "$WINDRES not found (install binutils-mingw-w64-i686)"; return; }
  rc="$("$WINDRES" -i "$dll" -O rc 2>&1)" || { fail "$WINDRES cannot read the resources: $rc"; return; }
  resources="$(grep -E '^[^ ]+ "TYPELIB"$' <<<"$rc")"
  [ "$resources" = '1 "TYPELIB"' ] || { fail "TYPELIB resources: '$resources', not one named 1"; return; }
  words="$(sed -n '/^1 "TYPELIB"$/,/^END$/p' <<<"$rc" | grep -oE '0x[0-9a-fA-F]+L' |
    while read -r word; do word="${word%L}"; printf '%08x\n' "$word"; done)"
  expected="$(od -An -v -t x4 --endian=little "$tlb" | tr -s ' ' '\n' | sed '/^$/d')"
  [ $(( $(stat -c %s "$tlb") % 4 )) = 0 ] || fail "KVHal.tlb is not a whole number of 32-bit words"
  if [ "$words" != "$expected" ]; then
    fail "the TYPELIB resource differs from KVHal.tlb ($(wc -l <<<"$words") words in the DLL, $(wc -l <<<"$expected") in the file)"
    return
  fi
  echo "TYPELIB 1: $(stat -c %s "$tlb") bytes, the same as KVHal.tlb"
}

case "$check" in
  imports) check_imports ;;
  exports) check_exports ;;
  headers) check_headers ;;
  size) check_size ;;
  version) check_version ;;
  typelib) check_typelib ;;
  *) echo "usage: $0 imports|exports|headers|size|version|typelib <KVHal.dll>"; exit 2 ;;
esac
[ "$failures" = 0 ] || { echo "$check: $failures failure(s)"; exit 1; }
echo "$check: ok"
