#!/bin/sh
# Executions per second of each fuzz target at an older commit beside this
# tree's: for each target both run at once, for the same time, one worker
# each, with fuzz.sh's options and sanitizers, each from its own committed
# seeds into an empty corpus. Prints both figures and their ratio.
#
#   scripts/fuzz-vs.sh COMMIT                 every target both trees have
#   FUZZ_SECONDS=20 scripts/fuzz-vs.sh COMMIT fuzz_driver_replies
#
# The older tree is taken out of git into build/fuzz-vs/<commit>/source and
# built there; the figures are kept in build/fuzz-vs/<commit>/report.txt.
# Fails when either side finds a fault.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
fuzz=$root/scripts/fuzz.sh
if [ $# -lt 1 ]; then
  echo "usage: scripts/fuzz-vs.sh COMMIT [TARGET ...]" >&2
  exit 2
fi
commit=$(git -C "$root" rev-parse --verify --quiet "$1^{commit}") || {
  echo "fuzz-vs.sh: '$1' names no commit here" >&2
  exit 2
}
shift
short=$(git -C "$root" rev-parse --short "$commit")
work=$root/build/fuzz-vs/$short
old=$work/source

if [ ! -f "$old/CMakePresets.json" ]; then
  rm -rf "$old"
  mkdir -p "$old"
  git -C "$root" archive "$commit" | tar -x -C "$old"
fi
if ! grep -q '"name": "fuzz"' "$old/CMakePresets.json"; then
  echo "fuzz-vs.sh: $short has no fuzz preset to build" >&2
  exit 2
fi

if [ $# -gt 0 ]; then
  targets="$*"
else
  targets=""
  for source in "$root"/fuzz/fuzz_*.cpp; do
    name=$(basename "$source" .cpp)
    [ -f "$old/fuzz/$name.cpp" ] && targets="$targets $name"
  done
fi

echo "fuzz-vs.sh: building $short and this tree"
FUZZ_SOURCE_DIR=$old FUZZ_BUILD_DIR=$work/build FUZZ_STEPS=build "$fuzz"
FUZZ_STEPS=build "$fuzz"

per_second() { sed -n 's/.* per_second \([0-9]*\) .*/\1/p' "$1" 2>/dev/null; }

report=$work/report.txt
seconds=${FUZZ_SECONDS:-60}
printf '%-26s %10s %10s %7s   (%ss each, one worker, at once)\n' target "$short/s" "now/s" ratio "$seconds" | tee "$report"
failed=""
for target in $targets; do
  rm -rf "$work/corpus-old" "$work/corpus-now"
  FUZZ_SOURCE_DIR=$old FUZZ_BUILD_DIR=$work/build FUZZ_CORPUS_DIR=$work/corpus-old FUZZ_STEPS=run \
    "$fuzz" "$target" >"$work/$target.old.out" 2>&1 &
  older=$!
  FUZZ_CORPUS_DIR=$work/corpus-now FUZZ_STEPS=run "$fuzz" "$target" >"$work/$target.now.out" 2>&1 &
  newer=$!
  wait "$older" || failed="$failed $target($short)"
  wait "$newer" || failed="$failed $target(now)"
  before=$(per_second "$work/build/stats/$target.txt")
  after=$(per_second "$root/build/fuzz/stats/$target.txt")
  awk -v t="$target" -v b="${before:-0}" -v a="${after:-0}" \
    'BEGIN { printf "%-26s %10d %10d %6.1fx\n", t, b, a, (b > 0 ? a / b : 0) }' | tee -a "$report"
done

if [ -n "$failed" ]; then
  echo "fuzz-vs.sh: findings in:$failed (see $work/*.out)" >&2
  exit 1
fi
