#!/bin/bash
# Runs the IDL compiler on include/kvhal.idl, the one description of the
# interfaces:
#   widl.sh header OUT     the client header (checked in as include/kvhal.h)
#   widl.sh check-header   regenerates the header, fails when include/kvhal.h differs
#   widl.sh typelib OUT    the type library (KVHal.tlb, the DLL's TYPELIB 1)
# WIDL names the compiler (default i686-w64-mingw32-widl, Debian's
# mingw-w64-tools); the system IDL files come from Debian's libwine-dev and
# stdole2.tlb from Wine (WIDL_IDL_DIR, WIDL_TLB_DIR override where).
set -u
root="$(cd "$(dirname "$0")/.." && pwd)"
WIDL="${WIDL:-i686-w64-mingw32-widl}"
WIDL_IDL_DIR="${WIDL_IDL_DIR:-/usr/include/wine/wine/windows}"
WIDL_TLB_DIR="${WIDL_TLB_DIR:-/usr/lib/i386-linux-gnu/wine/i386-windows}"

command -v "$WIDL" >/dev/null || { echo "FAIL: $WIDL not found (install mingw-w64-tools)"; exit 1; }
[ -f "$WIDL_IDL_DIR/unknwn.idl" ] || { echo "FAIL: no unknwn.idl in $WIDL_IDL_DIR (install libwine-dev)"; exit 1; }

# widl names its input in the header's first line: run it from include/ on
# the bare file name, so that the text does not depend on where it runs.
widl() { (cd "$root/include" && "$WIDL" -I"$WIDL_IDL_DIR" -L"$WIDL_TLB_DIR" "$@" kvhal.idl); }

generate_header() {  # out (its file name makes the include guard: kvhal.h)
  widl -h -o "$1"
}

# widl stamps the type library with the time and version it ran as, in three
# custom values of the library (text "Created by WIDL version 7.0 at
# <time>", the time, the version). They are cut out: the same IDL then gives
# the same bytes, the DLL that carries them stays reproducible, and the
# 116 bytes they take stay within the DLL's size budget. The values sit in
# the file's last two segments (custom data, custom-data GUIDs), before the
# member data of the type infos, whose file offsets move down by the cut.
u32() { od -An --endian=little -t d4 -j $(($2)) -N 4 "$1" | tr -d ' '; }   # file offset
put_u32() {  # file offset value
  local v=$(($3 & 0xffffffff))
  printf "$(printf '\\x%02x' $((v & 255)) $((v >> 8 & 255)) $((v >> 16 & 255)) $((v >> 24 & 255)))" |
    dd of="$1" bs=1 seek=$(($2)) conv=notrunc status=none
}
segment() { u32 "$1" $((directory + 16 * $2)); }          # file segment -> offset
segment_length() { u32 "$1" $((directory + 16 * $2 + 4)); }

drop_build_stamps() {  # tlb
  local tlb="$1" count flags directory cut_start cut_end i at member
  [ "$(head -c 4 "$tlb")" = MSFT ] || { echo "FAIL: $tlb is not a type library"; return 1; }
  count="$(u32 "$tlb" 32)" flags="$(u32 "$tlb" 20)"
  directory=$((0x54 + 4 * count + ((flags & 0x100) ? 4 : 0)))
  # Segment 11 holds the custom values, segment 12 their GUIDs.
  cut_start="$(segment "$tlb" 11)"
  cut_end=$((cut_start + $(segment_length "$tlb" 11)))
  [ "$(segment "$tlb" 12)" = "$cut_end" ] || { echo "FAIL: custom data of $tlb not as expected"; return 1; }
  cut_end=$((cut_end + $(segment_length "$tlb" 12)))
  for i in $(seq 0 14); do
    [ "$i" = 11 ] || [ "$i" = 12 ] || [ "$(segment "$tlb" "$i")" -lt "$cut_start" ] ||
      { echo "FAIL: segment $i of $tlb lies after its custom data"; return 1; }
  done
  for i in $(seq 0 $((count - 1))); do
    at=$(($(segment "$tlb" 0) + 100 * i))
    [ "$(u32 "$tlb" $((at + 0x48)))" = -1 ] || { echo "FAIL: type $i of $tlb has custom data"; return 1; }
    member="$(u32 "$tlb" $((at + 4)))"
    [ "$member" -ge "$cut_end" ] && put_u32 "$tlb" $((at + 4)) $((member - (cut_end - cut_start)))
  done
  put_u32 "$tlb" 0x40 -1                                   # the library's custom data: none
  for i in 11 12; do
    put_u32 "$tlb" $((directory + 16 * i)) -1
    put_u32 "$tlb" $((directory + 16 * i + 4)) 0
  done
  { head -c "$cut_start" "$tlb"; tail -c +$((cut_end + 1)) "$tlb"; } >"$tlb.cut" && mv "$tlb.cut" "$tlb"
}

generate_typelib() {  # out
  widl --win32 -t -o "$1" && drop_build_stamps "$1"
}

case "${1:-}" in
  header) generate_header "$(realpath -m "${2:?output path}")" ;;
  typelib) generate_typelib "$(realpath -m "${2:?output path}")" ;;
  check-header)
    # The header's include guard comes from the output's file name.
    fresh="$(mktemp -d)"
    trap 'rm -rf "$fresh"' EXIT
    generate_header "$fresh/kvhal.h" || { echo "FAIL: $WIDL failed on include/kvhal.idl"; exit 1; }
    if ! diff -u "$root/include/kvhal.h" "$fresh/kvhal.h"; then
      echo "FAIL: include/kvhal.h is not what include/kvhal.idl generates;"
      echo "      regenerate it: scripts/widl.sh header include/kvhal.h"
      exit 1
    fi
    echo "include/kvhal.h is generated from include/kvhal.idl: ok"
    ;;
  *) echo "usage: $0 header OUT | check-header | typelib OUT"; exit 2 ;;
esac
