#!/usr/bin/env bash
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Runs a build's whole test suite again and again and counts the runs that
# fail, so that a failure that comes once in many runs can be counted and
# shown gone:
#
#   tools/repeat.sh RUNS BUILD-DIR [CTEST-ARG...]
#
# for instance, on two cores as a small CI machine has them:
#
#   taskset -c 0,1 tools/repeat.sh 200 build/windows-x86 -j2
#
# The output of each failing run is shown; the status is 1 when any run
# failed.

set -euo pipefail

[ $# -ge 2 ] || { echo "usage: tools/repeat.sh RUNS BUILD-DIR [CTEST-ARG...]" >&2; exit 2; }
runs=$1 build=$2
shift 2
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "repeat.sh: RUNS must be a number of runs" >&2; exit 2; }

log=""
trap '[ -z "$log" ] || rm -f "$log"' EXIT
trap 'exit 1' INT TERM HUP
log=$(mktemp "${TMPDIR:-/tmp}/repeat.XXXXXX")
failed=0
for ((run = 1; run <= runs; run++)); do
  if ! ctest --test-dir "$build" --no-tests=error --output-on-failure "$@" >"$log" 2>&1; then
    failed=$((failed + 1))
    echo "== run $run of $runs failed:"
    cat "$log"
  fi
done
echo "repeat.sh: $failed of $runs runs of the suite in $build failed"
[ $failed -eq 0 ]
