#!/bin/bash
# Makes the release package for Windows 95 and 98, dist/kvhal-<version>.zip:
# the installer KVHAL.INF with every file it names (tools/setup/files.txt),
# the version taken from include/kvhal_version.h. The same build gives the
# same zip, byte for byte.
#   package.sh [--build DIR] [--out DIR]
# --build names a windows build folder to take the files from (default
# build/windows, configured and built here with the windows preset when it
# is not built yet); --out the folder the zip goes to (default dist/). Prints
# the zip's path.
set -u
root="$(cd "$(dirname "$0")/.." && pwd)"
build="" out="$root/dist"
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="${2:?--build needs a folder}"; shift 2 ;;
    --out) out="${2:?--out needs a folder}"; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--out DIR]" >&2; exit 2 ;;
  esac
done

if [ -z "$build" ]; then
  build="$root/build/windows"
  bash "$root/scripts/install-deps.sh" || exit 1
  log="$root/build/package-build.log"
  mkdir -p "$root/build"
  if ! (cd "$root" && cmake --preset windows && cmake --build --preset windows --parallel 4) >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "package.sh: the windows build failed (full log: $log)" >&2
    exit 1
  fi
fi
[ -f "$build/KVHAL.INF" ] || { echo "package.sh: $build is not a windows build folder (no KVHAL.INF)" >&2; exit 1; }
mkdir -p "$out" || exit 1
exec python3 "$root/scripts/package_zip.py" "$root" "$build" "$out"
