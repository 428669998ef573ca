#!/usr/bin/env bash
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Runs a build's test suite RUNS times and counts the runs that fail, to
# show a rare failure and its end; shows each failing run's output and
# exits 1 if any failed:
#
#   tools/repeat.sh RUNS BUILD-DIR [CTEST-ARG...]
#   taskset -c 0,1 tools/repeat.sh 200 build/windows-x86 -j2   (two cores)

set -euo pipefail

[ $# -ge 2 ] || { echo "usage: tools/repeat.sh RUNS BUILD-DIR [CTEST-ARG...]" >&2; exit 2; }
runs=$1 build=$2
shift 2
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "repeat.sh: RUNS must be a number of runs" >&2; exit 2; }

# shellcheck source=/dev/null # packaging/folder.sh, shellchecked on its own
. "$(dirname "$0")/../packaging/folder.sh"
work=""
trap '[ -z "$work" ] || rm -rf "$work"' EXIT
trap 'exit 1' INT TERM HUP
new_folder work "${TMPDIR:-/tmp}" repeat
log=$work/log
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
