#!/bin/bash
# Instructions per method of the library's own code, excluding the emulated
# system, and its heap allocations, measured with valgrind's callgrind over
# the host build (Release, -O2).
#
#   scripts/callgrind-report.sh [--reps N] [--build-dir DIR] [--output FILE] [--rows "0 5 7"]
#
# For every row of the system-call budget (tests/support/syscall_budget.cpp) it
# runs kvhal_callgrind_driver under callgrind, collecting only the measured
# call (--toggle-collect=measuredCall; preparing the machine is not counted),
# N times on fresh machines. From the profile it counts, per call:
#   library Ir  the self cost of every function compiled from src/, plus the
#               inclusive cost of what they call outside src/ and emu/ (the
#               C library's memset/memcpy, which the DLL brings itself);
#   system Ir   the inclusive cost of the calls from src/ into emu/: the
#               emulated Win32 functions (wsprintfA included) and the driver;
#   heap        calls from src/ to malloc/calloc/realloc/operator new (the
#               C++ heap, which the DLL does not have); and, statically, that
#               no object of the library references one of them. (GlobalAlloc,
#               the library's only allocator, is counted exactly per call by
#               the trace: docs/syscalls.md.)
# Then the same for the list methods over growing inputs (EnumResolutions,
# EnumRefreshRates, EnumModes) to show how their own work grows.
# Writes a Markdown report (default build/bench/callgrind/report.md) and
# prints it.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="$root/build/bench"
reps=10
output=""
rows=""
while [ $# -gt 0 ]; do
  case "$1" in
    --reps) reps="$2"; shift 2 ;;
    --build-dir) build_dir="$2"; shift 2 ;;
    --output) output="$2"; shift 2 ;;
    --rows) rows="$2"; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
command -v valgrind >/dev/null || { echo "valgrind not found" >&2; exit 1; }
output="${output:-$build_dir/callgrind/report.md}"
out_dir="$build_dir/callgrind"
mkdir -p "$out_dir"

# The root project's bench preset (in $build_dir when --build-dir names another folder).
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  (cd "$root" && cmake --preset bench -B "$build_dir") >/dev/null
fi
cmake --build "$build_dir" --parallel 8 --target kvhal_callgrind_driver >/dev/null
driver="$build_dir/tools/bench/kvhal_callgrind_driver"

profile() {  # profile <name> <driver arguments...>
  local name="$1"; shift
  valgrind --tool=callgrind --collect-atstart=no --toggle-collect=measuredCall \
    --callgrind-out-file="$out_dir/$name.out" "$driver" "$@" >/dev/null 2>"$out_dir/$name.log" ||
    { echo "FAIL: $name (see $out_dir/$name.log)" >&2; exit 1; }
}

"$driver" list >"$out_dir/rows.tsv"
[ -n "$rows" ] || rows="$(cut -f1 "$out_dir/rows.tsv")"
for index in $rows; do profile "row-$index" "$index" "$reps"; done
scaling="resolutions:1 resolutions:16 resolutions:64 resolutions:256 rates:1 rates:8 rates:32 rates:64 modes:36 modes:256 modes:1024"
for item in $scaling; do profile "scale-${item%%:*}-${item##*:}" scale "${item%%:*}" "${item##*:}" "$reps"; done

# Static: the heap functions any object of the library refers to.
heap_refs="$(nm -C "$build_dir/libkvhal_core.a" | awk '$1 == "U"' | grep -E ' (malloc|calloc|realloc|free|strdup|operator new|operator new\[\])($|\()' | sort -u || true)"
if [ -z "$heap_refs" ]; then
  heap_symbols="No object of libkvhal_core.a refers to malloc, calloc, realloc, free, strdup or operator new."
else
  heap_symbols="**Objects of libkvhal_core.a refer to heap functions:** $(echo $heap_refs | tr '\n' ' ')"
fi
export heap_symbols

python3 - "$root" "$out_dir" "$reps" "$output" "$rows" "$scaling" <<'EOF'
import os, re, sys
heap_symbols = os.environ["heap_symbols"]

root, out_dir, reps, output, rows, scaling = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5].split(), sys.argv[6].split()
library_prefix, emu_prefix = os.path.join(root, "src") + "/", os.path.join(root, "emu") + "/"
heap_functions = {"malloc", "calloc", "realloc", "operator new(unsigned long)", "operator new[](unsigned long)",
                  "operator new(unsigned long, std::nothrow_t const&)"}

def side(path):
    if path.startswith(library_prefix): return "library"
    if path.startswith(emu_prefix): return "emu"
    if path.startswith(root): return "harness"
    return "system"

def parse(path):
    names = {}  # (kind, id) -> name
    def name(kind, text):
        m = re.match(r"\((\d+)\)(?: (.*))?$", text)
        if not m: return text
        key = (kind, m.group(1))
        if m.group(2) is not None: names[key] = m.group(2)
        return names.get(key, "?")
    fn_file = {}
    self_cost, arcs = {}, []  # arcs: (caller, callee, callee_file or None, calls, inclusive)
    fl = fn = None
    cfile = pending = None
    summary = 0
    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"): continue
            head, _, rest = line.partition("=")
            if head in ("fl", "fi", "fe"):
                file = name("fl", rest)  # fl, fi and fe share one name table
                if head == "fl": fl = file
                continue
            if head == "fn":
                fn = name("fn", rest); fn_file.setdefault(fn, fl); cfile = None; continue
            if head in ("cfl", "cfi"): cfile = name("fl", rest); continue
            if head == "cfn": pending = [name("fn", rest), cfile]; cfile = None; continue
            if head == "calls": pending.append(int(rest.split()[0])); continue
            if head in ("ob", "cob", "jump", "jcnd"): continue
            if line.startswith("summary:"): summary = int(line.split()[1]); continue
            if line.startswith("totals:"): continue
            if not (line[0].isdigit() or line[0] in "+-*"): continue
            cost = int(line.split()[-1])
            if pending is not None and len(pending) == 3:
                arcs.append((fn, pending[0], pending[1], pending[2], cost)); pending = None
            else:
                self_cost[fn] = self_cost.get(fn, 0) + cost
    return summary, self_cost, arcs, fn_file

def measure(path):
    summary, self_cost, arcs, fn_file = parse(path)
    lib = sum(c for fn, c in self_cost.items() if side(fn_file.get(fn) or "") == "library")
    system = heap = 0
    for caller, callee, callee_file, calls, inclusive in arcs:
        if side(fn_file.get(caller) or "") != "library": continue
        where = side(callee_file or fn_file.get(callee) or "")
        if where == "emu":
            system += inclusive
        elif where == "system":
            if callee in heap_functions: heap += calls
            else: lib += inclusive
    return {"total": summary / reps, "library": lib / reps, "system": system / reps,
            "heap": heap / reps}

labels = dict(line.rstrip("\n").split("\t", 1) for line in open(os.path.join(out_dir, "rows.tsv")))
out = []
w = out.append
w(f"Instructions (Ir) per call, the mean of {reps} calls, each on a fresh default machine.")
w("")
w("| Row | library Ir | system Ir (emulated) | collected Ir | C++ heap calls |")
w("|---|---:|---:|---:|---:|")
for index in rows:
    m = measure(os.path.join(out_dir, f"row-{index}.out"))
    label = labels[index].replace("|", "\\|")
    if "\\" in label: label = "`" + label + "`"
    w(f"| {label} | {m['library']:.0f} | {m['system']:.0f} | {m['total']:.0f} | {m['heap']:g} |")
w("")
w("Growth of the list methods' own work with their input (library Ir per call):")
w("")
w("| Method and input | n | library Ir | per entry |")
w("|---|---:|---:|---:|")
descriptions = {"resolutions": "EnumResolutions, vwp0 table of n distinct resolutions, descending",
                "rates": "EnumRefreshRates (kind 1), n records matching the mode, descending rates",
                "modes": "EnumModes, n system modes"}
for item in scaling:
    what, n = item.split(":")
    m = measure(os.path.join(out_dir, f"scale-{what}-{n}.out"))
    w(f"| {descriptions[what]} | {n} | {m['library']:.0f} | {m['library'] / int(n):.0f} |")
w("")
w(heap_symbols)
text = "\n".join(out) + "\n"
with open(output, "w") as f: f.write(text)
print(text)
EOF
