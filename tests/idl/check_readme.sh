#!/bin/bash
# Compiles and links, with mingw-w64 and every warning an error, each example
# program of the README's section on using the library: ```c blocks as C89,
# ```cpp blocks as C++98, from include/kvhal.h alone.
#   check_readme.sh [README]
set -u
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
readme="${1:-$root/README.md}"
section="## Using the library"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# example-N.c / example-N.cpp, in the order the section shows them.
awk -v section="$section" -v dir="$work" '
  index($0, section) == 1 { inside = 1; next }
  inside && /^## / { inside = 0 }
  inside && /^```(c|cpp)$/ { n++; file = dir "/example-" n "." substr($0, 4); next }
  inside && /^```$/ { file = ""; next }
  file != "" { print > file }' "$readme"

count=0
for source in "$work"/example-*; do
  [ -f "$source" ] || continue
  count=$((count + 1))
  case "$source" in
    *.c) compiler=i686-w64-mingw32-gcc standard=c89 ;;
    *.cpp) compiler=i686-w64-mingw32-g++ standard=c++98 ;;
  esac
  first="$(grep -m1 -E 'int main' "$source")"
  echo "+ $compiler -std=$standard $(basename "$source"): $first"
  "$compiler" "-std=$standard" -Wall -Wextra -pedantic -Werror -I"$root/include" "$source" \
    -o "${source%.*}.exe" -lole32 -loleaut32 || fail "$(basename "$source") does not build as $standard"
done
[ "$count" = 3 ] || fail "$count examples in the section '$section', not the three (C, C++, type library)"
[ "$failures" = 0 ] || { echo "readme: $failures failure(s)"; exit 1; }
echo "readme: the $count examples build"
