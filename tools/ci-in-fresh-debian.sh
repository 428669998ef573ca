#!/usr/bin/env bash
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Measures CI as a new machine runs it, installs included: .ci/run in a
# clone of the checkout, owned by uid 1001 as a hosted runner's workspace
# is, in a fresh debootstrap minbase root (what a debian:12 container
# starts from), as root with CI=true and no standard input. Prints the
# seconds of each step that .ci/run announces (+) and of each check it runs
# beside them, then its processor time, which N cores take at least its
# N-th part of. Nothing that .ci/run started may outlive it.
#
#   tools/ci-in-fresh-debian.sh [CHECKOUT]
#
# As root, on Debian, under taskset -c 0,1 for two cores. CHECKOUT is this
# repository by default. Certificate files that the environment names
# (SSL_CERT_FILE, NODE_EXTRA_CA_CERTS) are copied into the root. The log
# stays in $TMPDIR/ci-in-fresh-debian.log; the root goes.

set -euo pipefail
# shellcheck source=/dev/null # packaging/folder.sh, shellchecked on its own
. "$(dirname "$0")/../packaging/folder.sh"

fail() {
  echo "ci-in-fresh-debian.sh: $*" >&2
  exit 1
}
[ "$(id -u)" -eq 0 ] || fail "it mounts file systems in the root it makes: run it as root"
checkout=$(cd "${1:-$(dirname "$0")/..}" && pwd)
log=${TMPDIR:-/tmp}/ci-in-fresh-debian.log
command -v debootstrap >/dev/null || apt-get install -y debootstrap >/dev/null

root=""
# Whatever runs inside the root: its processes' ids.
inside() {
  local process
  for process in /proc/[0-9]*; do
    case $(readlink "$process/root" 2>/dev/null) in "$root" | "$root"/*) echo "${process#/proc/}" ;; esac
  done
}
# shellcheck disable=SC2317 # run by the trap
cleanup() {
  local left
  [ -n "$root" ] || return 0
  mapfile -t left < <(inside)
  [ ${#left[@]} -eq 0 ] || kill -KILL "${left[@]}" 2>/dev/null || :
  for mount in dev sys proc; do
    # A mount that a process of the root still holds as it dies is let go.
    ! mountpoint -q "$root/$mount" || umount -R "$root/$mount" || umount -R -l "$root/$mount"
  done
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
# The root's own folder, / inside it, is open to every user, as any root is.
new_folder root "${TMPDIR:-/tmp}" ci-in-fresh-debian
chmod 755 "$root"

begun=$SECONDS
stamp() {
  while IFS= read -r line; do printf '%5d %s\n' $((SECONDS - begun)) "$line"; done
}
mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
{
  echo "+ debootstrap --variant=minbase bookworm, and the clone"
  debootstrap --variant=minbase bookworm "$root" "${mirror:-http://deb.debian.org/debian}" 2>&1
} | stamp >"$log"
[ -x "$root/bin/bash" ] || fail "debootstrap made no root; see $log"
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  cp /etc/apt/sources.list.d/debian.sources "$root/etc/apt/sources.list.d/"
  rm -f "$root/etc/apt/sources.list"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc"
mount -t sysfs sys "$root/sys"
mount --rbind /dev "$root/dev"
certificates=()
for name in SSL_CERT_FILE NODE_EXTRA_CA_CERTS; do
  file=${!name-}
  if [ -z "$file" ] || [ ! -f "$file" ]; then continue; fi
  mkdir -p "$root/etc/host-certificates"
  cp "$file" "$root/etc/host-certificates/$name.pem"
  certificates+=("$name=/etc/host-certificates/$name.pem")
done
git clone --quiet "$checkout" "$root/root/linearsearch"
chown -R 1001:1001 "$root/root/linearsearch"

status=0
# The processor time, user and system, of .ci/run's processes: the time
# keyword counts every one that ended and was waited for under it (a
# daemon that outlived its parent, as wine's server may, is not counted).
TIMEFORMAT='%U %S'
processor=$({ time chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  HOME=/root CI=true "${certificates[@]}" bash -c 'cd /root/linearsearch && bash .ci/run' </dev/null 2>&1 |
  stamp >>"$log"; } 2>&1) || status=$?
sleep 2
still=$(inside)
if [ -n "$still" ]; then
  echo "ci-in-fresh-debian.sh: still running after .ci/run ended:" >&2
  ps -o pid,args -p "${still//$'\n'/,}" >&2 || :
  [ $status -ne 0 ] || status=1
fi

# Each step: from its line to the next step's, or the end; a check run
# beside the steps, its own seconds, as .ci/run's "beside:" line gives them.
awk '$2 == "+" && !/\(beside the next steps\)$/ {
    if (part != "") printf "%5d s  %s\n", $1 - start, part
    start = $1; part = substr($0, index($0, $2), 100)
  }
  $2 == "beside:" && match($0, / took [0-9]+ s/) {
    took = substr($0, RSTART + 6, RLENGTH - 8); check = $0
    sub(/^ *[0-9]+ beside: /, "", check); sub(/ took [0-9]+ s.*/, "", check)
    printf "%5d s  + %s (beside)\n", took, substr(check, 1, 100)
  }
  { last = $1 }
  END { printf "%5d s  %s\n", last - start, part; printf "%5d s  in all\n", last }' "$log"
read -r user kernel <<<"${processor##*$'\n'}"
awk -v user="$user" -v kernel="$kernel" \
  'BEGIN { printf "%5.0f s  of processor time, user %.0f and system %.0f, by .ci/run\n", user + kernel, user, kernel }'
tail -n 3 "$log"
echo "ci-in-fresh-debian.sh: .ci/run ended with status $status; the log is $log"
exit $status
