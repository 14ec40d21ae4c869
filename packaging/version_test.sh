#!/usr/bin/env bash
# Every program answers --version with "<name> <project version>" on
# standard output and exits 0.
# Usage: version_test.sh VERSION PROGRAM...
set -uo pipefail
version=$1
shift
failed=0
for program in "$@"; do
  name=$(basename "$program")
  out=$("$program" --version 2>&1)
  rc=$?
  if [ $rc -ne 0 ] || [ "$out" != "$name $version" ]; then
    echo "FAIL: $name --version gave [$out] (exit $rc), expected [$name $version]"
    failed=1
  else
    echo "ok: $out"
  fi
done
exit $failed
