#!/usr/bin/env bash
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Checks that a release that is interrupted stops as it should, and that a
# release dated later than the clock, from a terminal that stops background
# output, runs until then:
#
#   - the release is made from a clone of the checkout whose newest dated
#     entry in CHANGELOG.md, and whose last commit, are dated tomorrow, as
#     for a maintainer east of UTC who releases in the morning;
#   - it runs on a terminal of its own (script(1)) with tostop set, under
#     which a step that ran as a background job of the terminal would stop;
#   - once its builds compile, its first steps that run side by side,
#     SIGINT goes to the terminal's foreground process group, as Ctrl-C
#     sends it, and then, during the clean-up, SIGINT and SIGTERM again;
#   - then the delivery into OUTDIR alone, of a release of 32 MiB, is
#     interrupted as the clean-up does, at ten instants over it, and must
#     leave OUTDIR absent or whole;
#   - and ten releases are sent SIGTERM at instants over their first
#     steps, before, while and after they make their work folder.
#
# Each release must end with a non-zero status (the interrupted one within
# 30 seconds), leave no OUTDIR, no process of its running, and nothing in
# its TMPDIR. ROUNDS, 1 unless given, repeats the deliveries and the early
# releases, ten of each a round, to look for a window that a signal seldom
# hits.
#
#   tests/release/interrupted-release.sh VERSION [ROUNDS]

set -euo pipefail

here=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=/dev/null # packaging/folder.sh, shellchecked on its own
. "$here/packaging/folder.sh"
if [ $# -lt 1 ] || [ $# -gt 2 ] || [[ ! ${2-1} =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: tests/release/interrupted-release.sh VERSION [ROUNDS]" >&2
  exit 2
fi
version=$1 rounds=${2-1}

work="" release="" early=""
cleanup() {
  [ -z "$release" ] || kill -KILL -- "-$release" 2>/dev/null || :
  [ -z "$early" ] || kill -KILL -- "-$early" 2>/dev/null || :
  [ -z "$work" ] || rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
new_folder work "${TMPDIR:-/tmp}" interrupted-release
mkdir "$work/tmp"

fail() {
  echo "interrupted-release.sh: $*" >&2
  exit 1
}

# The clone, dated tomorrow.
bash "$here/packaging/clone.sh" "$here" "$work/clone"
tomorrow=$(date -u -d tomorrow +%F)
sed -i "0,/^## \([^ ]*\) - [0-9-]*$/s//## \1 - $tomorrow/" "$work/clone/CHANGELOG.md"
GIT_AUTHOR_DATE="${tomorrow}T12:00:00Z" GIT_COMMITTER_DATE="${tomorrow}T12:00:00Z" \
  git -C "$work/clone" -c user.name=interrupted-release.sh -c user.email=interrupted@linearsearch.invalid \
  commit --quiet -am "Dated tomorrow"
grep -m1 "^## .* - $tomorrow$" "$work/clone/CHANGELOG.md" || fail "no entry to date tomorrow"

# The processes of the release: every one whose temporary folder or wine
# prefix is in the work folder, wherever its parent has gone.
# One grep reads them all (-z: a variable a line), as a tr and a grep for
# each process took a second a scan.
release_processes() {
  local pid
  for pid in $(grep -lzsE "^(TMPDIR|WINEPREFIX)=$work/" /proc/[0-9]*/environ || :); do
    pid=${pid#/proc/} pid=${pid%/environ}
    [ "$pid" = $$ ] || echo "$pid"
  done
}

# The processes of the release, and of the process group $1 where given,
# that are left once what the signals ended has had two seconds to go. A
# zombie has ended: it waits for init to reap it, which some inits take a
# second or two for.
left_processes() {
  local waited left
  for ((waited = 0; waited < 20; waited++)); do
    left=$([ $# -eq 0 ] || pgrep -g "$1" -r D,R,S,T,t; release_processes)
    [ -n "$left" ] || break
    sleep 0.1
  done
  echo "$left"
}

# Whether the builds compile: a compiler of the release's runs in a build
# folder of the tree it unpacked (TMPDIR/WORK/TREE/build/PRESET), not in
# the folder where it configures the source alone, before the builds.
builds_compile() {
  local pid cwd
  for pid in $(release_processes); do
    [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = cc1plus ] || continue
    cwd=$(readlink "/proc/$pid/cwd" 2>/dev/null) || continue
    [[ $cwd != "$work/tmp/"*/*/build/* ]] || return 0
  done
  return 1
}

printf -v command 'echo $$ >%q; stty tostop; exec env TMPDIR=%q %q %q %q' "$work/pid" "$work/tmp" \
  "$work/clone/packaging/release.sh" "$version" "$work/out"
script -qec "$command" /dev/null </dev/null >"$work/log" 2>&1 &
terminal=$!
waited=0
until [ -s "$work/pid" ]; do
  sleep 0.1
  waited=$((waited + 1))
  [ $waited -lt 100 ] || fail "the release did not start on its terminal"
done
release=$(cat "$work/pid")

waited=0
until builds_compile; do
  if ! kill -0 "$release" 2>/dev/null; then
    cat "$work/log"
    fail "the release ended before its builds"
  fi
  [ $waited -lt 6000 ] || fail "no build compiled within 10 minutes"
  sleep 0.1
  waited=$((waited + 1))
done
echo "interrupted-release.sh: the builds compile; SIGINT to the terminal's process group, then SIGINT and SIGTERM"
interrupted=$SECONDS
kill -INT -- "-$release"
sleep 0.3
kill -INT -- "-$release" 2>/dev/null || :
sleep 0.3
kill -TERM -- "-$release" 2>/dev/null || :
status=0
wait "$terminal" || status=$?
release=
echo "interrupted-release.sh: the release ended with status $status"
tail -n 3 "$work/log"

[ "$status" -ne 0 ] || fail "the interrupted release ended with status 0"
# Its builds, left to finish, would take a minute or more.
[ $((SECONDS - interrupted)) -le 30 ] ||
  fail "the interrupted release took $((SECONDS - interrupted)) s to stop: it waited for its steps"
[ ! -e "$work/out" ] || fail "the interrupted release left its OUTDIR: $(ls -A "$work/out")"
left=$(left_processes)
if [ -n "$left" ]; then
  ps -o pid,pgid,stat,args -p "${left//$'\n'/,}" >&2 || :
  fail "processes of the interrupted release still run"
fi
[ -z "$(ls -A "$work/tmp")" ] || fail "the interrupted release left files in its TMPDIR: $(ls -A "$work/tmp")"
echo "interrupted-release.sh: stopped, with no OUTDIR, no process and no file left"

# The delivery, interrupted as the release's clean-up ends it, SIGTERM to
# its process group, at instants spread over it: OUTDIR must then be
# absent or whole, and nothing else left beside it.
mkdir "$work/release" "$work/deliveries"
for file in a.tar.gz b.deb c.zip NOTES.md; do head -c 8M /dev/urandom >"$work/release/$file"; done
whole=0
for ((round = 0; round < rounds; round++)); do
  for delay in 0 0.002 0.005 0.01 0.02 0.03 0.05 0.08 0.12 0.2; do
    out=$work/deliveries/out
    setsid bash "$here/packaging/deliver.sh" "$work/release" "$out" 2>/dev/null &
    delivery=$!
    sleep "$delay"
    kill -TERM -- "-$delivery" 2>/dev/null || kill -TERM "$delivery" 2>/dev/null || :
    wait "$delivery" || :
    if [ -e "$out" ]; then
      if ! (cd "$out" && sha256sum --quiet -c SHA256SUMS) || [ "$(find "$out" -mindepth 1 | wc -l)" -ne 5 ]; then
        fail "a delivery interrupted after ${delay}s left $out part-written: $(ls -A "$out")"
      fi
      whole=$((whole + 1))
    fi
    [ "$(ls -A "$work/deliveries")" = "$( [ -e "$out" ] && echo out)" ] ||
      fail "a delivery interrupted after ${delay}s left $(ls -A "$work/deliveries")"
    rm -rf "$out"
  done
done
echo "interrupted-release.sh: $((10 * rounds)) deliveries interrupted: $whole whole, the others absent, nothing left"

# Releases sent SIGTERM over their first steps, in a session of their own,
# as a CI runner ends a job; a release makes its work folder after about
# half a second on a busy two-core machine.
for ((round = 0; round < rounds; round++)); do
  for delay in 0 0.05 0.1 0.2 0.3 0.35 0.4 0.45 0.5 0.7; do
    setsid env TMPDIR="$work/tmp" "$work/clone/packaging/release.sh" "$version" "$work/out" >"$work/log" 2>&1 &
    early=$!
    # The instants count from the release's script, once this script's
    # child has become it: a signal between that child's fork and its exec
    # meets this script's own trap, which the exec drops, and so is lost.
    for ((waited = 0; waited < 500; waited++)); do
      [[ $(tr '\0' ' ' <"/proc/$early/cmdline" 2>/dev/null) != *packaging/release.sh* ]] || break
      sleep 0.01
    done
    sleep "$delay"
    kill -TERM -- "-$early" 2>/dev/null || kill -TERM "$early" 2>/dev/null || :
    status=0
    wait "$early" || status=$?
    left=$(left_processes "$early")
    [ -z "$left" ] || ps -o pid,pgid,stat,args -p "${left//$'\n'/,}" >&2 || :
    early=
    [ "$status" -ne 0 ] || fail "a release sent SIGTERM after ${delay}s ended with status 0"
    [ ! -e "$work/out" ] || fail "a release sent SIGTERM after ${delay}s left its OUTDIR"
    [ -z "$left" ] || fail "a release sent SIGTERM after ${delay}s left processes: ${left//$'\n'/ }"
    [ -z "$(ls -A "$work/tmp")" ] ||
      fail "a release sent SIGTERM after ${delay}s left files in its TMPDIR: $(ls -A "$work/tmp")"
  done
done
echo "interrupted-release.sh: $((10 * rounds)) releases sent SIGTERM over their first steps: nothing left"
