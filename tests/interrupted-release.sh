#!/usr/bin/env bash
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Checks that a release that is interrupted stops as it should: SIGINT to
# packaging/release.sh's process group, as Ctrl-C at a terminal sends it,
# while the Windows program's tests run under wine, must end it with a
# non-zero status, no SHA256SUMS in its OUTDIR, no process of its left
# running, wine's included, and nothing left in its TMPDIR.
#
#   tests/interrupted-release.sh VERSION

set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 1 ] || { echo "usage: tests/interrupted-release.sh VERSION" >&2; exit 2; }
version=$1

work=$(mktemp -d)
release=
cleanup() {
  [ -z "$release" ] || kill -KILL -- "-$release" 2>/dev/null || :
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/tmp"

fail() {
  echo "interrupted-release.sh: $*" >&2
  exit 1
}

# The processes of the release: it and its descendants, and wine's, which a
# wine server starts outside that tree but with a prefix in the release's
# folders.
release_processes() {
  local process stat fields environment pid
  local -A parent
  for process in /proc/[0-9]*; do
    # The fields after the command's name: state, parent, ...
    stat=$(cat "$process/stat" 2>/dev/null) || continue
    read -r -a fields <<<"${stat##*) }"
    parent[${process#/proc/}]=${fields[1]}
  done
  for pid in "${!parent[@]}"; do
    environment=$(tr '\0' '\n' 2>/dev/null </proc/"$pid"/environ) || environment=
    if grep -qF "WINEPREFIX=$work/" <<<"$environment"; then
      echo "$pid"
      continue
    fi
    process=$pid
    while [ -n "$process" ] && [ "$process" != 0 ] && [ "$process" != "$release" ]; do
      process=${parent[$process]-}
    done
    [ "$process" != "$release" ] || echo "$pid"
  done
}

# With job control on, the release runs in a process group of its own, and
# with SIGINT not ignored, as a command typed at a terminal runs.
set -m
TMPDIR=$work/tmp "$here/packaging/release.sh" "$version" "$work/out" </dev/null &
release=$!
set +m

waited=0
# Whether the Windows program's tests run: dialogue.sh, which drives them,
# runs the program through wine.sh.
windows_tests_run() {
  local pids
  pids=$(release_processes)
  [ -n "$pids" ] && grep -q 'dialogue\.sh .*wine\.sh' <<<"$(ps -o args= -p "${pids//$'\n'/,}" 2>/dev/null)"
}
until windows_tests_run; do
  kill -0 "$release" 2>/dev/null || fail "the release ended before its Windows tests"
  [ $waited -lt 1800 ] || fail "no Windows test ran within 30 minutes"
  sleep 0.5
  waited=$((waited + 1))
done
echo "interrupted-release.sh: the Windows tests run; SIGINT to the release's process group"
kill -INT -- "-$release"
status=0
wait "$release" || status=$?
echo "interrupted-release.sh: the release ended with status $status"

[ "$status" -ne 0 ] || fail "the interrupted release ended with status 0"
[ ! -e "$work/out/SHA256SUMS" ] || fail "the interrupted release wrote SHA256SUMS"
sleep 2
left=$(release_processes)
if [ -n "$left" ]; then
  ps -o pid,pgid,args -p "${left//$'\n'/,}" >&2 || :
  fail "processes of the interrupted release still run"
fi
[ -z "$(ls -A "$work/tmp")" ] || fail "the interrupted release left files in its TMPDIR: $(ls -A "$work/tmp")"
echo "interrupted-release.sh: stopped, with no SHA256SUMS, no process and no file left"
