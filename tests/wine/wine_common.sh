# What every Wine test step shares, sourced by tests/wine/wine_session.sh and
# tests/tools/kvpanel/wine/panel_session.sh after they set `prefix`, `LIMIT`
# (seconds a Wine call may take) and `output` (a scratch file).
export WINEPREFIX="$prefix"
export WINEARCH=win32
export WINEDEBUG=-all
# No installers for Mono and Gecko in a fresh prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="

# Wine's helper processes (services, devices) outlive the program they were
# started for and inherit its output; writing through a file keeps them off
# the test's output pipe, so the step ends when the program does.
limited() {
  timeout -k 10 "$LIMIT" "$@" >"$output" 2>&1
  local status=$?
  tr -d '\r' <"$output"
  [ "$status" = 124 ] && echo "FAIL: timed out after ${LIMIT}s: $*"
  return "$status"
}

need() {
  command -v "$1" >/dev/null || { echo "FAIL: $1 not found (run scripts/install-deps.sh as root)"; exit 1; }
}
need wine
need wineserver
need winepath

# A path as Windows programs see it (Z: is the root directory).
windows_path() { winepath -w "$1" 2>/dev/null | tr -d '\r'; }
