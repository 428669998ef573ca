#!/usr/bin/env bash
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Puts a release, every file in the folder FROM, into OUTDIR, whole or not
# at all; packaging/release.sh runs it last.
#
#   packaging/deliver.sh FROM OUTDIR
#
# OUTDIR must be new or empty. Each file is created there anew, so that two
# releases into one OUTDIR never mix: the second fails. SHA256SUMS, the
# checksums of the others, arrives last, by a rename, so that a SHA256SUMS
# in OUTDIR always stands for a whole release. When a file cannot be
# written, as when the disk is full, or a signal comes, every file that it
# put there goes again, and so does OUTDIR if it made it; signals do not
# interrupt that.

set -euo pipefail

fail() {
  echo "deliver.sh: $*" >&2
  exit 1
}

[ $# -eq 2 ] || { echo "usage: packaging/deliver.sh FROM OUTDIR" >&2; exit 2; }
from=$1 out=$2
files=()
while IFS= read -r -d '' file; do files+=("${file#"$from/"}"); done < <(find "$from" -maxdepth 1 -type f -print0 | sort -z)
[ ${#files[@]} -gt 0 ] || fail "no release in $from"
[ ! -e "$out/SHA256SUMS" ] || fail "$out holds a release already"

placed=()
made_out=
delivered=
cleanup() {
  trap '' INT TERM HUP
  [ -n "$delivered" ] && return
  rm -f -- "${placed[@]}"
  [ -z "$made_out" ] || rmdir -- "$out" 2>/dev/null || :
}
trap cleanup EXIT
for signal in INT TERM HUP; do
  # shellcheck disable=SC2064 # the signal's number, now
  trap "exit $((128 + $(kill -l "$signal")))" "$signal"
done

if [ ! -d "$out" ]; then
  mkdir -p -- "$out"
  made_out=1
fi
[ -z "$(ls -A -- "$out")" ] || fail "$out is not empty"
for file in "${files[@]}" .SHA256SUMS.partial; do
  (set -C && : >"$out/$file") 2>/dev/null || fail "$out/$file exists: another release writes into $out"
  placed+=("$out/$file")
done
for file in "${files[@]}"; do
  cp -- "$from/$file" "$out/$file" || fail "cannot write $out/$file"
done
(cd "$from" && sha256sum -- "${files[@]}") >"$out/.SHA256SUMS.partial" ||
  fail "cannot write $out/SHA256SUMS"
mv -- "$out/.SHA256SUMS.partial" "$out/SHA256SUMS"
delivered=1
