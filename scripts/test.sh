#!/bin/bash
# Builds every configuration and runs every test: the host tests, the host
# tests under AddressSanitizer and UndefinedBehaviorSanitizer, the checks of
# KVHal.dll and the Wine tests. Installs missing packages first when run as
# root. Exits non-zero when anything fails.
set -u
cd "$(dirname "$0")/.." || exit 1
jobs="$(nproc 2>/dev/null || echo 4)"

bash scripts/install-deps.sh || {
  echo "test.sh: required packages are missing (see above); run as root to install them" >&2
  exit 1
}

status=0
step() {  # label command...
  echo "==== $1"
  shift
  "$@" || { echo "==== FAILED: $*"; status=1; return 1; }
}

# The windows build first: the host ctest checks the DLL it leaves.
for preset in windows host host-asan; do
  step "configure $preset" cmake --preset "$preset" && \
    step "build $preset" cmake --build --preset "$preset" --parallel "$jobs"
done

summary=""
for preset in host-asan host; do
  log="build/$preset/ctest.log"
  mkdir -p "build/$preset"
  step "test $preset" ctest --preset "$preset" --parallel "$jobs" 2>&1 | tee "$log"
  [ "${PIPESTATUS[0]}" = 0 ] || status=1
  result="$(grep -E 'tests passed, [0-9]+ tests? failed' "$log" | tail -1)"
  failed="$(awk '/^The following tests FAILED:/ { on = 1; next } on && /^\t/ { print; next } { on = 0 }' "$log")"
  summary+="$preset: ${result:-no test results}"$'\n'
  [ -n "$failed" ] && summary+="$failed"$'\n'
done

# The libFuzzer targets, each for a bounded time (FUZZ_SECONDS, default 60).
fuzz_log="build/fuzz-run.log"
mkdir -p build
step "fuzz" bash scripts/fuzz.sh 2>&1 | tee "$fuzz_log"
[ "${PIPESTATUS[0]}" = 0 ] || status=1
fuzz_lines="$(grep -E '^fuzz.sh: .* (clean|FOUND)' "$fuzz_log")"
[ -n "$fuzz_lines" ] && summary+="$fuzz_lines"$'\n'

# The Wine suites' own one-line summaries (ctest shows their output only on failure).
wine_lines="$(grep -hE '^(kvhal_conformance|kvctl): [0-9]+ passed' build/host/Testing/Temporary/LastTest.log 2>/dev/null)"
[ -n "$wine_lines" ] && summary+="$wine_lines"$'\n'

echo "==== summary"
printf '%s' "$summary"
[ "$status" = 0 ] && echo "all tests passed" || echo "FAILED"
exit "$status"
