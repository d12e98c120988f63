#!/bin/bash
# One machine folder shared by the host kvctl and kvctl.exe under Wine (in
# two Wine prefixes) at once, in its own throwaway prefixes:
#   shared_folder.sh <work dir> <kvctl.exe> <host kvctl> [rounds] [kills]
# Changes at once: each round three programs change one setting each on a
# fresh folder; afterwards every change is there, both state files are, and
# both kvctl and kvctl.exe load the folder.
# Stopped saves: a command of either side is killed (SIGKILL) at a random
# moment while it changes the rate; the folder then loads for both, wholly
# before or wholly after the change (stored choice and rate in effect alike).
set -u
work="$1" exe="$2" host="$3" rounds="${4:-30}" kills="${5:-100}"
LIMIT=120
mkdir -p "$work"
output="$(mktemp)"
trap 'rm -f "$output"' EXIT
prefix="$work/prefix-a"
source "$(dirname "$0")/wine_common.sh"
unset DISPLAY WAYLAND_DISPLAY
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for p in "$work/prefix-a" "$work/prefix-b"; do
  if [ ! -d "$p/drive_c" ]; then
    echo "+ wineboot -i ($p)"
    WINEPREFIX="$p" limited wineboot -i || { echo "FAIL: wineboot -i"; exit 1; }
  fi
  # A running server per prefix, so that each command starts at once.
  WINEPREFIX="$p" wineserver -p 60
done

# wine_kvctl PREFIX ARGS...: kvctl.exe in that prefix, its output as the
# host's (through a file: Wine's helper processes inherit a pipe and keep it).
wine_kvctl() {
  local p="$1" status
  shift
  local out="$work/wine-$p-$BASHPID.out"
  WINEPREFIX="$work/prefix-$p" timeout -k 5 "$LIMIT" wine "$exe" "$@" >"$out" 2>&1
  status=$?
  tr -d '\r' <"$out" | grep -Ev '^[0-9a-f]{4}:(err|fixme|warn|trace):'
  rm -f "$out"
  return "$status"
}
json_value() { python3 -c 'import json,sys; d=json.load(sys.stdin); print(eval("d" + sys.argv[1]))' "$1"; }

rm -rf "$work/template" && "$host" machine new "$work/template" >/dev/null || { echo "FAIL: kvctl machine new"; exit 1; }

echo "+ $rounds rounds of three changes at once"
lost=0
for ((round = 0; round < rounds; round++)); do
  dir="$work/round"
  rm -rf "$dir" && cp -r "$work/template" "$dir"
  wdir="$(windows_path "$dir")"
  wine_kvctl a --machine "$wdir" --wait 60 adjust b set 7 7 >"$work/a.out" &
  a=$!
  wine_kvctl b --machine "$wdir" --wait 60 gamma set 2.0 >"$work/b.out" &
  b=$!
  "$host" --machine "$dir" --wait 60 refresh set 85 >"$work/h.out" 2>&1 &
  h=$!
  "$host" --machine "$dir" --wait 60 adjust a set 5 5 >"$work/h2.out" 2>&1
  h2=$?
  wait $a; sa=$?
  wait $b; sb=$?
  wait $h; sh=$?
  [ "$sa$sb$sh$h2" = 0000 ] || fail "round $round: exit statuses $sa $sb $sh $h2: $(cat "$work"/{a,b,h,h2}.out)"
  for f in machine.json registry.reg; do [ -f "$dir/$f" ] || fail "round $round: $f is gone"; done
  for f in machine.json.new registry.reg.new save.commit; do [ -e "$dir/$f" ] && fail "round $round: $f was left"; done
  rate="$("$host" --machine "$dir" --json refresh | json_value '["stored"]')"
  first="$("$host" --machine "$dir" --json adjust a | json_value '["first"]')"
  second="$("$host" --machine "$dir" --json adjust b | json_value '["second"]')"
  ramp="$("$host" --machine "$dir" --json gamma | json_value '["ramp"]["red"][128]')"
  wine_kvctl a --machine "$wdir" --json show >/dev/null || fail "round $round: kvctl.exe cannot load the folder"
  if [ "$rate" != 85 ] || [ "$first" != 5 ] || [ "$second" != 7 ] || [ "$ramp" = 128 ]; then
    lost=$((lost + 1))
    fail "round $round: a change was lost (rate $rate, a.first $first, b.second $second, red[128] $ramp)"
  fi
done
echo "changes at once: $rounds rounds, $lost with a change lost"

echo "+ $kills commands killed at random moments"
dir="$work/killed"
rm -rf "$dir" && cp -r "$work/template" "$dir"
wdir="$(windows_path "$dir")"
rate=75 torn=0
for ((kill_ = 0; kill_ < kills; kill_++)); do
  next=$((rate == 75 ? 85 : 75))
  delay="0.$(printf '%03d' $((RANDOM % 400)))"
  if ((kill_ % 2)); then
    "$host" --machine "$dir" --wait 60 refresh set "$next" >/dev/null 2>&1 &
  else
    WINEPREFIX="$work/prefix-a" wine "$exe" --machine "$wdir" --wait 60 refresh set "$next" >/dev/null 2>&1 &
  fi
  pid=$!
  sleep "$delay"
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  shown="$("$host" --machine "$dir" --wait 30 --json refresh 2>"$work/err")" || { fail "kill $kill_: the folder does not load: $(cat "$work/err")"; continue; }
  stored="$(json_value '["stored"]' <<<"$shown")" inEffect="$(json_value '["inEffect"]' <<<"$shown")"
  if [ "$stored" != "$inEffect" ] || { [ "$stored" != "$rate" ] && [ "$stored" != "$next" ]; }; then
    torn=$((torn + 1))
    fail "kill $kill_ after ${delay}s: stored $stored, in effect $inEffect (before $rate, after $next)"
  fi
  wine_kvctl b --machine "$wdir" --wait 30 --json refresh >/dev/null || fail "kill $kill_: kvctl.exe cannot load the folder"
  rate="$stored"
done
echo "killed: $kills commands, $torn folders neither before nor after"

for p in "$work/prefix-a" "$work/prefix-b"; do WINEPREFIX="$p" wineserver -k 2>/dev/null; done
[ "$failures" = 0 ] && echo "PASS: shared folder" || { echo "FAIL: $failures problems"; exit 1; }
