#!/bin/bash
# Runs a client and requires exactly the expected output and exit status:
#   expect_output.sh <expected file> <exit status> <command...>
# Carriage returns are dropped first (a Windows program's text output ends
# its lines in CR LF). On a difference, shows it as a unified diff.
set -u
expected="$1" status="$2"
shift 2
actual="$(mktemp)"
trap 'rm -f "$actual"' EXIT
"$@" | tr -d '\r' >"$actual"
got="${PIPESTATUS[0]}"
failed=0
if ! diff -u "$expected" "$actual"; then
  echo "FAIL: the output of $* differs from $expected (- expected, + actual)"
  failed=1
fi
if [ "$got" != "$status" ]; then
  echo "FAIL: $* exited $got, wanted $status"
  failed=1
fi
[ "$failed" = 0 ] && echo "output and exit status $status as expected"
exit "$failed"
