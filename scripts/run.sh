#!/bin/bash
# Builds an optimised kvctl (the release preset, build/release: the tests
# keep their own Debug build in build/host) and runs it on the built-in
# emulated Windows 98 machine. Arguments are passed to kvctl; with none, it
# walks a utility's whole session on the primary display: the devices, then
# its mode, resolutions, refresh rates, viewport, monitor and adjustments,
# gamma ramp and driver facts.
#
#   run.sh --wine [ARGS]  the same on the real KVHal.dll under Wine: builds
#                   the windows configuration, makes a Wine prefix
#                   (build/wine-run, reporting Windows 98) and runs kvctl.exe
#                   --machine build/wine-run/machine, which binds the DLL
#                   beside it to the emulated machine of that folder
#                   (scripts/run_wine.sh).
#   run.sh panel [--machine DIR | --screenshots [DIR]]  opens the panel
#                   under Wine instead, on kvctl's machine folder
#                   (scripts/panel.sh)
set -u
cd "$(dirname "$0")/.." || exit 1
[ "${1:-}" = --wine ] && { shift; exec bash scripts/run_wine.sh "$@"; }
[ "${1:-}" = panel ] && { shift; exec bash scripts/panel.sh "$@"; }
bash scripts/install-deps.sh host || {
  echo "run.sh: required packages are missing (see above); run as root to install them" >&2
  exit 1
}
mkdir -p build
log=build/run-build.log
if ! { cmake --preset release && cmake --build --preset release --parallel "$(nproc 2>/dev/null || echo 4)"; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "run.sh: the build of kvctl failed (full log: $log)" >&2
  exit 1
fi
kvctl=build/release/tools/kvctl/kvctl
[ -x "$kvctl" ] || { echo "run.sh: $kvctl was not built" >&2; exit 1; }
[ "$#" -gt 0 ] && exec "$kvctl" "$@"

status=0
echo "== kvctl devices"
"$kvctl" devices || status=1
echo
echo "== kvctl show"
"$kvctl" show || status=1
echo
echo "More: $0 --help (every command), e.g. $0 refresh set 85 --confirm 15"
exit "$status"
