#!/bin/bash
# Times the optimised kvctl (the release preset, as scripts/run.sh builds it)
# as whole processes beside the display tool people compare it with: each
# pair runs in turn, kvctl then xrandr, RUNS times after one warm-up, on a
# machine folder of the default machine made for the run, and xrandr on a
# virtual X display (Xvfb, 1024x768). Prints a Markdown table: the median wall
# and CPU time of each and the median of the ratios pair by pair (a ratio per
# pair holds when the machine's speed drifts). Without xrandr or Xvfb only
# kvctl's own times are printed.
#
#   scripts/kvctl-bench.sh [--runs N] [--kvctl PATH]
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
runs=30
kvctl=""
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --kvctl) kvctl="$2"; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--kvctl PATH]" >&2; exit 2 ;;
  esac
done
if [ -z "$kvctl" ]; then
  (cd "$root" && cmake --preset release && cmake --build --preset release --parallel 4) >/dev/null
  kvctl="$root/build/release/tools/kvctl/kvctl"
fi

work="$(mktemp -d)"
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
"$kvctl" machine new "$work/machine" >/dev/null

display=""
if command -v xrandr >/dev/null && command -v Xvfb >/dev/null; then
  for n in $(seq 90 120); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do
      DISPLAY=":$n" xrandr --query >/dev/null 2>&1 && { display=":$n"; break; }
      sleep 0.1
    done
    [ -n "$display" ] && break
    kill "$xvfb" 2>/dev/null; xvfb=""
  done
fi

python3 - "$kvctl" "$work/machine" "$display" "$runs" <<'EOF'
import os, statistics, subprocess, sys, time

kvctl, machine, display, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
env = dict(os.environ, DISPLAY=display) if display else dict(os.environ)
pairs = [
    ("kvctl show", [kvctl, "--machine", machine, "show"], "xrandr --query", ["xrandr", "--query"]),
    ("kvctl refresh set 85", [kvctl, "--machine", machine, "refresh", "set", "85"],
     "xrandr --output screen --mode 1024x768", ["xrandr", "--output", "screen", "--mode", "1024x768"]),
]

def timed(argv):
    """Wall and CPU seconds of one whole process (its output thrown away)."""
    start = time.perf_counter()
    process = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        sys.exit(f"kvctl-bench: {' '.join(argv)} exited with {process.returncode}")
    return wall, usage.ru_utime + usage.ru_stime

def ms(seconds):
    return f"{seconds * 1000:.1f} ms"

print(f"{runs} pairs each, after one warm-up; medians" + ("" if display else "; no xrandr on Xvfb here, kvctl alone"))
print()
if display:
    print("| command | kvctl wall | kvctl CPU | yardstick | its wall | its CPU | ratio, wall | ratio, CPU |")
    print("|---|---:|---:|---|---:|---:|---:|---:|")
else:
    print("| command | kvctl wall | kvctl CPU |")
    print("|---|---:|---:|")
for name, a, other, b in pairs:
    timed(a)
    if display:
        timed(b)
    ta, tb = [], []
    for _ in range(runs):
        ta.append(timed(a))
        if display:
            tb.append(timed(b))
    wall_a = statistics.median(t[0] for t in ta)
    cpu_a = statistics.median(t[1] for t in ta)
    if not display:
        print(f"| `{name}` | {ms(wall_a)} | {ms(cpu_a)} |")
        continue
    wall_b = statistics.median(t[0] for t in tb)
    cpu_b = statistics.median(t[1] for t in tb)
    wall_ratio = statistics.median(x[0] / y[0] for x, y in zip(ta, tb))
    cpu_ratios = [x[1] / y[1] for x, y in zip(ta, tb) if y[1] > 0]
    cpu_ratio = f"{statistics.median(cpu_ratios):.1f}×" if cpu_ratios else "n/a"
    print(f"| `{name}` | {ms(wall_a)} | {ms(cpu_a)} | `{other}` | {ms(wall_b)} | {ms(cpu_b)} | "
          f"{wall_ratio:.1f}× | {cpu_ratio} |")
EOF
