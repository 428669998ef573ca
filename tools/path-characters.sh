#!/usr/bin/env bash
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Tries every printable ASCII character that packaging/path-check.sh does
# not refuse in the path of TMPDIR, and in the path of the checkout, with
# a rebuild of the commit's release each, and fails naming each character
# whose rebuild fails or gives other bytes than the plain one. It finds a
# character missing from path-check.sh's list, which refusals.sh, trying
# only the list, cannot. Each character costs two rebuilds; as root:
#
#   tools/path-characters.sh VERSION [CHARACTERS]
#
# VERSION is the version the checkout carries; CHARACTERS, every
# printable character by default, the characters to try.

set -euo pipefail
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: tools/path-characters.sh VERSION [CHARACTERS]" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")/.." && pwd)
version=$1
all=$(printf '%b' "$(printf '\\%03o' {32..126})")
wanted=${2-$all}

work=${TMPDIR:-/tmp}/path-characters.$$.$RANDOM
trap '[ -z "$work" ] || rm -rf "$work"' EXIT
trap 'exit 1' INT TERM HUP
mkdir -m 700 "$work" || { work=""; exit 1; }

mapfile -d '' refused < <(bash "$here/packaging/path-check.sh" --characters)
release() { # CHECKOUT TMPDIR OUTDIR
  (cd "$1" && TMPDIR=$2 packaging/release.sh --rebuild "$version" "$3" "$work/plain/linearsearch-$version.tar.gz") \
    >"$work/log" 2>&1
}
# A clone of the commit, so that the checkout can change meanwhile.
mkdir "$work/tmp"
bash "$here/packaging/clone.sh" "$here" "$work/clone"
echo "the plain release"
TMPDIR=$work/tmp "$work/clone/packaging/release.sh" "$version" "$work/plain" >"$work/log" 2>&1 ||
  { cat "$work/log"; exit 1; }
failed=()
for ((at = 0; at < ${#wanted}; at++)); do
  character=${wanted:at:1}
  # A / is no character of a folder's name.
  for known in / "${refused[@]}"; do [ "$character" != "$known" ] || continue 2; done
  for place in tmpdir checkout; do
    folder=$work/x${character}y
    mkdir "$folder"
    checkout=$work/clone tmp=$folder
    if [ $place = checkout ]; then
      checkout=$folder/linearsearch tmp=$work/tmp
      bash "$here/packaging/clone.sh" "$work/clone" "$checkout"
    fi
    if ! release "$checkout" "$tmp" "$work/out"; then
      tail -n 5 "$work/log"
      failed+=("${character@Q} in the $place")
    elif ! diff -q "$work/plain/SHA256SUMS" "$work/out/SHA256SUMS" >/dev/null; then
      failed+=("${character@Q} in the $place, other bytes")
    else
      echo "the same bytes: ${character@Q} in the $place"
    fi
    rm -rf "$work/out" "${folder:?}"
  done
done
[ ${#failed[@]} -eq 0 ] || { printf 'FAILED: %s\n' "${failed[@]}"; exit 1; }
echo "path-characters.sh: every character tried gives the plain release's bytes"
