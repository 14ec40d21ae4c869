#!/usr/bin/env bash
# Every program answers --version with "<name> <project version>" and
# --help with its usage, both on standard output, nothing on standard error,
# exit 0 and no window: they run here without any display. The manager,
# started without a display and without options, says so and fails.
# Usage: version_test.sh VERSION PROGRAM...
set -uo pipefail
version=$1
shift
failed=0
err=$(mktemp)
trap 'rm -f "$err"' EXIT
bare() { timeout 30 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" 2>"$err"; }
for program in "$@"; do
  name=$(basename "$program")
  out=$(bare "$program" --version)
  rc=$?
  if [ $rc -ne 0 ] || [ "$out" != "$name $version" ] || [ -s "$err" ]; then
    echo "FAIL: $name --version gave [$out] [$(cat "$err")] (exit $rc), expected [$name $version]"
    failed=1
  else
    echo "ok: $out"
  fi
  out=$(bare "$program" --help)
  rc=$?
  if [ $rc -ne 0 ] || [[ $out != "usage: $name"* ]] || [ -s "$err" ]; then
    echo "FAIL: $name --help gave [$out] [$(cat "$err")] (exit $rc), expected its usage on standard output"
    failed=1
  else
    echo "ok: $name --help"
  fi
  if [ "$name" = korvex-manager ]; then
    out=$(bare "$program")
    rc=$?
    if [ $rc -eq 0 ] || [ $rc -eq 124 ] || ! grep -q 'no display' "$err"; then
      echo "FAIL: $name without a display gave exit $rc and [$(cat "$err")], expected a failure that says so"
      failed=1
    else
      echo "ok: $name without a display: $(cat "$err")"
    fi
  fi
done
exit $failed
