#!/bin/bash
# Compiles kvhal.h with mingw-w64 in one language mode and links a program
# of two files that include it, one of which defines the identifiers:
#   check_header.sh c89|c99|c++98|c++17
# Every warning is an error (-Wall -Wextra -pedantic). The identifiers must be
# defined in the file that includes <initguid.h> first, and only there; a
# false layout check must stop the compiler.
set -u
mode="${1:-}"
here="$(cd "$(dirname "$0")" && pwd)"
include="$(cd "$here/../../include" && pwd)"
case "$mode" in
  c89 | c99) compiler=i686-w64-mingw32-gcc source="$here/header_c.c" ;;
  c++98 | c++17) compiler=i686-w64-mingw32-g++ source="$here/header_cxx.cpp" ;;
  *) echo "usage: $0 c89|c99|c++98|c++17"; exit 2 ;;
esac
NM="${NM:-i686-w64-mingw32-nm}"
command -v "$compiler" >/dev/null || { echo "FAIL: $compiler not found (install the mingw-w64 i686 compilers)"; exit 1; }
IDENTIFIERS="CLSID_DisplayHal IID_IDisplayDevices IID_IDisplayDevice IID_IDriverInfo IID_IDisplayModes
IID_IViewport IID_IMonitorSettings IID_IGammaRamp LIBID_KVHal"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
flags=("-std=$mode" -Wall -Wextra -pedantic -Werror -I"$include")
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

echo "+ $compiler ${flags[*]} $(basename "$source")"
"$compiler" "${flags[@]}" -c "$source" -o "$work/using.o" || { echo "FAIL: kvhal.h does not compile as $mode"; exit 1; }
"$compiler" "${flags[@]}" -DKVHAL_DEFINE_IDS -c "$source" -o "$work/defining.o" ||
  { echo "FAIL: kvhal.h with <initguid.h> does not compile as $mode"; exit 1; }
"$compiler" "$work/using.o" "$work/defining.o" -o "$work/program.exe" ||
  fail "the two files do not link into one program"

defined="$("$NM" "$work/defining.o" | awk '$2 == "R" || $2 == "D" { print $3 }' | sed 's/^_//' | sort)"
expected="$(tr ' ' '\n' <<<"$IDENTIFIERS" | sed '/^$/d' | sort)"
ids_defined="$(grep -E '^(IID|CLSID|LIBID)_' <<<"$defined")"
[ "$ids_defined" = "$expected" ] || {
  fail "the file with <initguid.h> defines other identifiers than kvhal.h's nine:"
  diff <(echo "$expected") <(echo "$ids_defined") | sed 's/^/    /'
}
using_defines="$("$NM" "$work/using.o" | awk '$2 != "U" { print $3 }' | sed 's/^_//' | grep -E '^(IID|CLSID|LIBID)_')"
[ -z "$using_defines" ] || fail "a file without <initguid.h> defines identifiers: $using_defines"
"$NM" "$work/using.o" | grep -qE '^ +U _IID_IDisplayModes$' || fail "the file without <initguid.h> does not refer to IID_IDisplayModes"

# The layout check itself: a planted false condition must stop the compiler
# in this mode (a negative array size in C and C++98, static_assert later).
planted="$work/planted.$([ "$compiler" = i686-w64-mingw32-gcc ] && echo c || echo cpp)"
printf '#include <windows.h>\n#include "kvhal.h"\nKVHAL_LAYOUT(planted, sizeof(DisplayModeRecord) == 13);\n' >"$planted"
if "$compiler" "${flags[@]}" -c "$planted" -o "$work/planted.o" 2>"$work/planted.err"; then
  fail "a false layout check compiles as $mode"
else
  grep -qE 'negative|static assertion failed|static_assert' "$work/planted.err" ||
    fail "a false layout check fails as $mode, but not as a layout check: $(head -3 "$work/planted.err")"
fi

[ "$failures" = 0 ] || { echo "$mode: $failures failure(s)"; exit 1; }
echo "$mode: kvhal.h compiles without a warning; the identifiers are defined once, in the file with <initguid.h>"
