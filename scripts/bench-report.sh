#!/bin/bash
# Runs kvhal_bench (Google Benchmark over every method and the utility's
# session on the default emulated machine, host build, Release -O2) and
# prints its figures as a Markdown table: time per call and the emulated
# system calls of each kind per call.
#
#   scripts/bench-report.sh [--build-dir DIR] [--min-time SECONDS] [benchmark filter]
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="$root/build/bench"
min_time=0.2
filter="."
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build_dir="$2"; shift 2 ;;
    --min-time) min_time="$2"; shift 2 ;;
    *) filter="$1"; shift ;;
  esac
done
# The root project's bench preset (in $build_dir when --build-dir names another folder).
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  (cd "$root" && cmake --preset bench -B "$build_dir") >/dev/null
fi
cmake --build "$build_dir" --parallel 8 --target kvhal_bench >/dev/null
json="$build_dir/bench.json"
"$build_dir/tools/bench/kvhal_bench" --benchmark_min_time="$min_time" --benchmark_filter="$filter" \
  --benchmark_out="$json" --benchmark_out_format=json >/dev/null

python3 - "$json" <<'EOF'
import json, sys
data = json.load(open(sys.argv[1]))
ctx = data["context"]
print(f"Host: {ctx.get('num_cpus')} CPUs at {ctx.get('mhz_per_cpu')} MHz; times are library and emulated system together.")
print()
cols = [("CreateDC", "DCs"), ("Escape", "esc"), ("RegOpen", "reg open"), ("RegQuery", "query"), ("RegWrite", "write"),
        ("RegDel", "delete"), ("RegEnum", "enum"), ("RegClose", "close"), ("ModeChg", "mode chg"), ("Other", "other")]
print("| Benchmark | time/call | " + " | ".join(c[1] for c in cols) + " |")
print("|---|---:|" + "---:|" * len(cols))
for b in data["benchmarks"]:
    if b.get("error_occurred"):
        print(f"| {b['name']} | error: {b.get('error_message')} |")
        continue
    t = b["real_time"]
    unit = b["time_unit"]
    time = f"{t / 1000:.1f} µs" if unit == "ns" and t >= 1000 else f"{t:.0f} {unit}"
    cells = []
    for key, _ in cols:
        v = b.get(key, 0)
        cells.append("" if abs(v) < 1e-6 else (f"{v:.0f}" if abs(v - round(v)) < 1e-6 else f"{v:.2f}"))
    name = b["name"].replace("|", "\\|")
    if "\\" in name:
        name = "`" + name + "`"
    print(f"| {name} | {time} | " + " | ".join(cells) + " |")
EOF
