#!/bin/bash
# Builds the host configuration and runs the main program on the built-in
# emulated Windows 98 machine: the kvctl client when it exists, else the demo.
# Arguments are passed to the program.
set -u
cd "$(dirname "$0")/.." || exit 1
bash scripts/install-deps.sh host || {
  echo "run.sh: required packages are missing (see above); run as root to install them" >&2
  exit 1
}
mkdir -p build
log=build/run-build.log
if ! { cmake --preset host && cmake --build --preset host --parallel "$(nproc 2>/dev/null || echo 4)"; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "run.sh: the host build failed (full log: $log)" >&2
  exit 1
fi
for program in build/host/tools/kvctl/kvctl build/host/tools/demo/kvhal_demo; do
  [ -x "$program" ] && exec "$program" "$@"
done
echo "run.sh: no program built (expected build/host/tools/kvctl/kvctl or build/host/tools/demo/kvhal_demo)" >&2
exit 1
