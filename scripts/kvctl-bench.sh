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
# With --state-size it times kvctl alone on folders whose registry.reg holds
# keys no command reads (0, 10 000 and 60 000 keys of other software, each a
# text and 200 bytes of hex: 0, 7 and 42 MB): reading commands, and a
# changing one (refresh set, 85 and 75 in turn so that every run saves). It
# prints the median wall and CPU time and the peak memory per size.
#
#   scripts/kvctl-bench.sh [--runs N] [--kvctl PATH] [--state-size]
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
runs=30
kvctl=""
mode=xrandr
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --kvctl) kvctl="$2"; shift 2 ;;
    --state-size) mode=state-size; shift ;;
    *) echo "usage: $0 [--runs N] [--kvctl PATH] [--state-size]" >&2; exit 2 ;;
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

if [ "$mode" = state-size ]; then
  python3 - "$kvctl" "$work" "$runs" <<'EOF'
import os, statistics, subprocess, sys, time

kvctl, work, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
sizes = [0, 10000, 60000]
hexdata = ",".join(["ab"] * 200)
folders = {}
for keys in sizes:
    folder = os.path.join(work, f"m{keys}")
    subprocess.run([kvctl, "machine", "new", folder], check=True, stdout=subprocess.DEVNULL)
    with open(os.path.join(folder, "registry.reg"), "a", newline="") as f:
        for i in range(keys):
            f.write(f"[HKEY_LOCAL_MACHINE\\Software\\Other\\App{i}]\r\n"
                    f"\"Name\"=\"some text value number {i}\"\r\n\"Data\"=hex:{hexdata}\r\n\r\n")
    folders[keys] = folder
# "a|b": a on even runs, b on odd ones.
commands = [["show"], ["refresh"], ["mode"], ["registry"], ["refresh", "set", "85|75"]]

def timed(argv):
    """Wall and CPU seconds and peak memory (MB) of one whole process."""
    start = time.perf_counter()
    process = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        sys.exit(f"kvctl-bench: {' '.join(argv)} exited with {code}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024

def ms(seconds):
    return f"{seconds * 1000:.1f} ms"

mb = {k: os.path.getsize(os.path.join(f, "registry.reg")) / 1e6 for k, f in folders.items()}
print(f"{runs} runs each, after one warm-up; medians, and the largest peak memory; registry.reg of " +
      ", ".join(f"{mb[k]:.1f} MB ({k} unread keys)" for k in sizes))
print()
print("| command | " + " | ".join(f"{mb[k]:.0f} MB: wall, CPU, memory" for k in sizes) + " |")
print("|---|" + "---:|" * len(sizes))
for command in commands:
    cells = []
    for keys in sizes:
        results = []
        for run in range(runs + 1):
            argv = [kvctl, "--machine", folders[keys]] + [c.split("|")[run % len(c.split("|"))] for c in command]
            result = timed(argv)
            if run:
                results.append(result)
        wall = statistics.median(r[0] for r in results)
        cpu = statistics.median(r[1] for r in results)
        memory = max(r[2] for r in results)
        cells.append(f"{ms(wall)}, {ms(cpu)}, {memory:.0f} MB")
    shown = " ".join(c.replace("|", " or ") for c in command)
    print(f"| `kvctl {shown}` | " + " | ".join(cells) + " |")
EOF
  exit 0
fi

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
