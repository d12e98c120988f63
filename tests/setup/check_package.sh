#!/bin/bash
# The release package, made twice from one windows build:
#   check_package.sh <windows build folder> <work folder>
# - the two zips are the same bytes, though every file's time stamp moved
#   between them;
# - the zip holds exactly the files KVHAL.INF names (its SourceDisksFiles),
#   and KVHAL.INF names exactly the files its copy sections install;
# - its name carries the version of include/kvhal_version.h, as do the INF's
#   strings and README.TXT's title;
# - KVHAL.INF and README.TXT end every line in CR LF;
# - every program in it passes the Windows 9x import check.
# The zip itself is left in <work folder>/dist for the install tests.
set -u
build="$1" work="$2"
root="$(cd "$(dirname "$0")/../.." && pwd)"
failed=0 checks=0
check() {  # check <what> <command...>
  local what="$1"; shift
  checks=$((checks + 1))
  if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failed=$((failed + 1)); fi
}

version="$(sed -n 's/^#define KVHAL_VERSION_TEXT "\(.*\)"$/\1/p' "$root/include/kvhal_version.h")"
rm -rf "$work"
mkdir -p "$work/again"
zip="$(bash "$root/scripts/package.sh" --build "$build" --out "$work/dist")" || { echo "FAIL: package.sh"; exit 1; }
check "the package is named kvhal-$version.zip" [ "$zip" = "$work/dist/kvhal-$version.zip" ]
# Every input touched, as by a rebuild of the same sources.
touch "$build"/KVHAL.INF "$build"/README.TXT "$build"/*.dll "$build"/*.exe "$build"/*.tlb 2>/dev/null
again="$(bash "$root/scripts/package.sh" --build "$build" --out "$work/again")" || { echo "FAIL: package.sh again"; exit 1; }
check "packaging twice gives the same bytes ($(stat -c %s "$zip") bytes)" cmp "$zip" "$again"

mkdir -p "$work/unpacked"
python3 -m zipfile -e "$zip" "$work/unpacked" || { echo "FAIL: cannot unpack $zip"; exit 1; }
inf="$work/unpacked/KVHAL.INF"
# The names listed in one section of the INF.
section() {
  tr -d '\r' <"$inf" | awk -v name="[$1]" '$0 == name { inside = 1; next } /^\[/ { inside = 0 }
    inside && NF && $0 !~ /^;/ { sub(/=.*/, ""); print }' | sort
}
zip_names() { python3 -c 'import sys, zipfile; print("\n".join(zipfile.ZipFile(sys.argv[1]).namelist()))' "$zip" | sort; }
check "the zip holds exactly the files of SourceDisksFiles" diff <(section SourceDisksFiles) <(zip_names)
check "the copy sections install exactly those files" \
  diff <(section SourceDisksFiles) <({ section KVHal.System; section KVHal.Programs; section KVHal.Inf; } | sort)
check "the INF's version is $version" grep -qx "Version=\"$version\"" <(tr -d '\r' <"$inf")
check "README.TXT's title has version $version" grep -q "^KVHAL $version " "$work/unpacked/README.TXT"
for text in KVHAL.INF README.TXT; do
  check "$text ends every line in CR LF" [ "$(grep -c $'\r$' "$work/unpacked/$text")" = "$(wc -l <"$work/unpacked/$text")" ]
done
for program in "$work"/unpacked/*.exe "$work"/unpacked/*.dll "$work"/unpacked/*.cpl; do
  [ -f "$program" ] || continue
  check "$(basename "$program") loads on Windows 95 and 98" bash "$root/tests/dll/check_windows9x.sh" "$program"
done
echo "package: $((checks - failed)) passed, $failed failed"
exit "$failed"
