#!/bin/sh
# Builds the libFuzzer targets of fuzz/ (the fuzz preset: clang,
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs each for a bounded time from its seed
# corpus in fuzz/corpus/<target>/. Fails on any finding: a crash, a sanitizer
# report, a broken contract, a leak, a slow unit, or one allocation above
# FUZZ_MALLOC_LIMIT_MB (64).
#
#   scripts/fuzz.sh                    every target, FUZZ_SECONDS (60) each
#   FUZZ_SECONDS=10 scripts/fuzz.sh fuzz_client_arguments
#
# New inputs go to build/fuzz/corpus/<target>/ (the committed seeds stay as
# they are); a finding's input is written to build/fuzz/findings/<target>/.
# Copy it into fuzz/corpus/<target>/ as the regression case once it is fixed.
# Executions per target, and per second (one worker), are printed and kept
# in build/fuzz/stats/<target>.txt.
#
# FUZZ_SOURCE_DIR builds and runs another source tree (with its own seeds)
# into FUZZ_BUILD_DIR; FUZZ_CORPUS_DIR keeps the new inputs elsewhere;
# FUZZ_STEPS=build or FUZZ_STEPS=run does one half only. scripts/fuzz-vs.sh
# runs an older commit's targets beside these with them.
set -eu

root=$(cd "${FUZZ_SOURCE_DIR:-$(dirname "$0")/..}" && pwd)
build=${FUZZ_BUILD_DIR:-$root/build/fuzz}
corpora=${FUZZ_CORPUS_DIR:-$build/corpus}
steps=${FUZZ_STEPS:-build run}
seconds=${FUZZ_SECONDS:-60}
malloc_limit=${FUZZ_MALLOC_LIMIT_MB:-64}
jobs=${FUZZ_BUILD_JOBS:-8}

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz.sh: clang++ is missing (Debian: apt-get install clang libclang-rt-14-dev)" >&2
  exit 2
fi

# The root project's fuzz preset (in $build when FUZZ_BUILD_DIR names another folder).
build_targets() {
  mkdir -p "$(dirname "$build")"
  # A folder configured before the fuzz targets joined the root project holds a
  # cache of another source tree: start it afresh.
  if [ -f "$build/CMakeCache.txt" ] && ! grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$root" "$build/CMakeCache.txt"; then
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
  fi
  (cd "$root" && cmake --preset fuzz -B "$build") >"$build.configure.log" 2>&1 ||
    { cat "$build.configure.log" >&2; exit 2; }
  cmake --build "$build" --target kvhal_fuzzers --parallel "$jobs" >"$build.build.log" 2>&1 ||
    { tail -50 "$build.build.log" >&2; exit 2; }
}

run_targets() {
  if [ $# -gt 0 ]; then
    targets="$*"
  else
    targets=$(cd "$root/fuzz" && ls fuzz_*.cpp | sed 's/\.cpp$//')
  fi

  failed=""
  mkdir -p "$build/stats"
  for target in $targets; do
    corpus="$corpora/$target"
    findings="$build/findings/$target"
    seeds="$root/fuzz/corpus/$target"
    rm -rf "$findings"
    mkdir -p "$corpus" "$findings" "$seeds"
    log="$build/stats/$target.log"
    echo "fuzz.sh: $target for ${seconds}s"
    status=0
    ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
    UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
      "$build/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -malloc_limit_mb="$malloc_limit" -print_final_stats=1 \
        -artifact_prefix="$findings/" "$corpus" "$seeds" >"$log" 2>&1 || status=$?
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    per_second=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    findings_count=$(find "$findings" -type f | wc -l)
    printf 'target %s seconds %s executions %s per_second %s exit %s findings %s\n' \
      "$target" "$seconds" "${executions:-0}" "${per_second:-0}" "$status" "$findings_count" >"$build/stats/$target.txt"
    if [ "$status" -ne 0 ]; then
      echo "fuzz.sh: $target FOUND A FAULT (exit $status); input in $findings/:" >&2
      grep -E 'contract broken|ERROR|SUMMARY|Test unit written' "$log" | head -8 >&2 || true
      failed="$failed $target"
    else
      echo "fuzz.sh: $target clean, ${executions:-0} executions, ${per_second:-0} per second"
    fi
  done

  if [ -n "$failed" ]; then
    echo "fuzz.sh: findings in:$failed (logs in $build/stats/)" >&2
    exit 1
  fi
}

case " $steps " in *" build "*) build_targets ;; esac
case " $steps " in *" run "*) run_targets "$@" ;; esac
