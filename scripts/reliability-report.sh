#!/bin/bash
# Reproduces the reliability table: every interface method in every state
# with each of its emulated calls failing in turn (host build under
# AddressSanitizer and UndefinedBehaviorSanitizer), the reference-count race
# tests (also under ThreadSanitizer), the regression cases of earlier
# findings, and the fuzz targets for FUZZ_SECONDS (60) each. Prints the table
# as Markdown and exits non-zero when anything is not clean.
#
#   scripts/reliability-report.sh              full run (about 4 minutes)
#   FUZZ_SECONDS=10 scripts/reliability-report.sh
#   RELIABILITY_SKIP_FUZZ=1 scripts/reliability-report.sh
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=${RELIABILITY_BUILD_DIR:-$root/build/reliability}  # logs and the sweep's table
jobs=$(nproc 2>/dev/null || echo 4)
seconds=${FUZZ_SECONDS:-60}
status=0
mkdir -p "$build"

note() { echo "reliability-report: $*" >&2; }

# --- host build with the sanitizers: the host-asan preset -----------------------
(cd "$root" && cmake --preset host-asan && cmake --build --preset host-asan --target kvhal_host_tests --parallel "$jobs") \
  >"$build/build.log" 2>&1 || { tail -40 "$build/build.log" >&2; note "host build failed"; exit 2; }
tests="$root/build/host-asan/kvhal_host_tests"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# --- fault-injection sweep ------------------------------------------------------
sweep="$build/sweep.txt"
rm -f "$sweep"
note "fault-injection sweep"
KVHAL_RELIABILITY_REPORT="$sweep" "$tests" --gtest_filter='Methods/FaultInjection.*:FaultInjection.*' \
  >"$build/sweep.log" 2>&1 || status=1
sanitizer_reports=$(grep -c -E '^(SUMMARY: (Address|UndefinedBehavior)Sanitizer|==[0-9]+==ERROR)' "$build/sweep.log")

# --- regression cases and reference counts ------------------------------------
note "regression and reference-count tests"
"$tests" --gtest_filter='HostileDriver*:HostileRegistry*:HostileClient*:ReferenceCountConcurrency.*' \
  >"$build/regression.log" 2>&1 || status=1

note "reference-count tests under ThreadSanitizer (host-tsan preset)"
tsan="$build/tsan"
mkdir -p "$tsan"
tsan_races="not run"
if (cd "$root" && cmake --preset host-tsan && cmake --build --preset host-tsan --parallel "$jobs") \
     >"$tsan/build.log" 2>&1; then
  TSAN_OPTIONS=halt_on_error=0 "$root/build/host-tsan/kvhal_host_tests" --gtest_filter='ReferenceCountConcurrency.*' \
    >"$tsan/run.log" 2>&1 || status=1
  tsan_races=$(grep -c 'WARNING: ThreadSanitizer' "$tsan/run.log")
  [ "$tsan_races" = 0 ] || status=1
else
  note "ThreadSanitizer build failed (see $tsan/build.log)"
  status=1
fi

# --- fuzzing ------------------------------------------------------------------------
if [ -z "${RELIABILITY_SKIP_FUZZ:-}" ]; then
  note "fuzz targets, ${seconds}s each"
  FUZZ_SECONDS="$seconds" "$root/scripts/fuzz.sh" >"$build/fuzz.log" 2>&1 || status=1
fi

# --- the table ------------------------------------------------------------------------
passed() {  # gtest name pattern -> "fixed" / "OPEN" from the regression log
  if grep -q -E "^\[  FAILED  \] $1" "$build/regression.log" "$build/sweep.log"; then echo "OPEN"; else echo "fixed"; fi
}

echo "## Fault injection: each emulated call of each method failing in turn"
echo
echo "Runs with one injected failure (host build, AddressSanitizer + UndefinedBehaviorSanitizer); a cell reads"
echo "runs, or runs / contract violations / runs leaving a handle when either is non-zero."
echo
awk '
  { key = $2; state = $3; runs[key, state] = $5; bad[key, state] = $6; leak[key, state] = $7
    if (!(key in seen)) { seen[key] = 1; order[++n] = key }
    if (!(state in sseen)) { sseen[state] = 1; states[++m] = state }
    total += $5; violations += $6; leaks += $7; methodRuns[key] += $5 }
  END {
    printf "| Case |"; for (j = 1; j <= m; j++) printf " %s |", states[j]; printf " all |\n"
    printf "|---|"; for (j = 1; j <= m; j++) printf "---:|"; printf "---:|\n"
    for (i = 1; i <= n; i++) {
      k = order[i]; printf "| %s |", k
      for (j = 1; j <= m; j++) {
        s = states[j]
        if (!((k, s) in runs)) printf " – |"
        else if (bad[k, s] + leak[k, s] > 0) printf " %d / %d / %d |", runs[k, s], bad[k, s], leak[k, s]
        else printf " %d |", runs[k, s]
      }
      printf " %d |\n", methodRuns[k]
    }
    printf "\nCases: %d, states: %d, runs with an injected failure: %d, contract violations: %d, runs leaving a handle: %d\n", n, m, total, violations, leaks
  }' "$sweep"
echo "Sanitizer reports in the sweep: $sanitizer_reports"
echo
echo "## Fuzzing (libFuzzer, clang, AddressSanitizer + UndefinedBehaviorSanitizer)"
echo
echo "| Target | seconds | executions | findings |"
echo "|---|---:|---:|---:|"
for stats in "${FUZZ_BUILD_DIR:-$root/build/fuzz}"/stats/*.txt; do
  [ -f "$stats" ] || continue
  read -r _ target _ secs _ execs _ code _ found <"$stats"
  echo "| $target | $secs | $execs | $found |"
done
echo
echo "## Reference counts"
echo
echo "Concurrent AddRef/Release/QueryInterface/LockServer on one object and on factories, and racing last"
echo "Releases: $(passed 'ReferenceCountConcurrency' | sed 's/fixed/exact counts, one destruction, no live object/;s/OPEN/FAILING/')."
echo "ThreadSanitizer data races: $tsan_races."
echo
echo "## Findings"
echo
echo "| # | Finding | Cause | Regression case | Status |"
echo "|---|---|---|---|---|"
echo "| 1 | A driver's identification reply with a huge CommandCount (0xFFFFFFFF) makes Open allocate a capability map of 512 MiB in the client's process and send it through ExtEscape | connectDriver (src/driver/connection.cpp) took the identification reply's CommandCount unbounded; fetchCapabilityMap sized the buffer from it, allocated it and sent it whole (now refused above MAX_COMMAND_COUNT) | HostileDriver.CommandCountBeyondTheProtocolAllocatesNoHugeCapabilityMap; fuzz/corpus/fuzz_driver_replies/regression-huge-command-count | $(passed 'HostileDriver.CommandCountBeyondTheProtocol') |"
race_status=$([ "$tsan_races" = 0 ] && echo fixed || echo OPEN)
echo "| 2 | Release reads the reference count again after its decrement: racing Releases answer the same count twice, and a Release whose object another thread has just destroyed reads freed memory | DisplayHal::Release and DisplayHalFactory::Release returned the field re-read after InterlockedDecrement (fixed in 07adc28: the decrement's own result) | ReferenceCountConcurrency.LastReleasesRacing* (ThreadSanitizer: data race) | $race_status |"
echo
exit "$status"
