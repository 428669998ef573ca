#!/usr/bin/env bash
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Checks, in seconds, what packaging/release.sh refuses before any build,
# each time with a message that says why, and that a delivery into OUTDIR
# is whole or nothing:
#
#   - a checkout with an uncommitted change to a tracked file, named;
#   - the release of X.Y.Z while "## Unreleased" in CHANGELOG.md holds
#     items, which it would leave out;
#   - a TMPDIR whose path holds a character that the builds cannot take,
#     named;
#   - an OUTDIR that is not empty;
#   - a delivery into a file system too small for it, which must leave
#     nothing behind (as root, which can mount one);
#   - a second delivery into the same OUTDIR, which must leave the first
#     whole.
#
#   packaging/refusals.sh VERSION      the version the checkout carries

set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 1 ] || { echo "usage: packaging/refusals.sh VERSION" >&2; exit 2; }
version=$1

work=$(mktemp -d)
cleanup() {
  ! mountpoint -q "$work/small" || umount "$work/small"
  rm -rf "$work"
}
trap cleanup EXIT

failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# Runs the release with the arguments given, in the clone, and checks that
# it fails before any build, saying $1.
refused() {
  local why=$1 status=0
  shift
  (cd "$work/clone" && "$@") >"$work/log" 2>&1 || status=$?
  if [ $status -eq 0 ] || grep -q '^== the .* workflows' "$work/log" || ! grep -qF -- "$why" "$work/log"; then
    cat "$work/log"
    fail "not refused before any build with \"$why\": $*"
  else
    echo "refused: $(tail -n 1 "$work/log")"
  fi
  [ ! -e "$work/out" ] || fail "the refused release made its OUTDIR"
}

safe="safe.directory=$here/.git"
git -c "$safe" clone --quiet --upload-pack="git -c '$safe' upload-pack" "$here" "$work/clone"
commit=(git -C "$work/clone" -c user.name=refusals.sh -c user.email=refusals@linearsearch.invalid
  commit --quiet -a)

echo "// a change" >>"$work/clone/src/linearsearch.cpp"
refused "commit them first: src/linearsearch.cpp" packaging/release.sh "$version" "$work/out"
git -C "$work/clone" checkout --quiet -- src/linearsearch.cpp

mkdir "$work/tmp\"dir"
refused "the character '\"'" env TMPDIR="$work/tmp\"dir" packaging/release.sh "$version" "$work/out"

mkdir "$work/full"
touch "$work/full/notes"
refused "$work/full is not empty" packaging/release.sh "$version" "$work/full"

# An item under "## Unreleased", and the release of the version that the
# items would go into.
python3 - "$work/clone/CHANGELOG.md" <<'PYTHON'
import re, sys
path = sys.argv[1]
text = open(path, encoding="utf-8").read()
text = re.sub(r"^## Unreleased\n\n", "", text, flags=re.M)
text = re.sub(r"^(## [^ ]+ - )", "## Unreleased\n\n- A change.\n\n\\1", text, count=1, flags=re.M)
open(path, "w", encoding="utf-8").write(text)
PYTHON
"${commit[@]}" -m "A change under Unreleased"
refused 'Unreleased' packaging/release.sh "${version%~dev}" "$work/out"

# The delivery of a release of three files, which fill a file system of
# 32 pages of 4 KiB, so that only SHA256SUMS finds no room.
mkdir "$work/release"
for file in a.tar.gz:11 b.deb:11 NOTES.md:10; do
  head -c $((${file#*:} * 4096)) /dev/urandom >"$work/release/${file%:*}"
done
deliver=(bash "$here/packaging/deliver.sh" "$work/release")
if [ "$(id -u)" -eq 0 ]; then
  mkdir "$work/small"
  mount -t tmpfs -o size=128k tmpfs "$work/small"
  if "${deliver[@]}" "$work/small/out" 2>"$work/log"; then
    fail "a delivery into a full file system succeeded"
  elif [ -e "$work/small/out" ]; then
    fail "a delivery into a full file system left $(ls -A "$work/small/out")"
  else
    echo "a delivery into a full file system: $(cat "$work/log"), and nothing left"
  fi
else
  echo "SKIP: a delivery into a full file system, which only root can mount"
fi
"${deliver[@]}" "$work/out" || fail "a delivery failed"
if "${deliver[@]}" "$work/out" 2>"$work/log"; then
  fail "a second delivery into $work/out succeeded"
elif ! (cd "$work/out" && sha256sum --quiet -c SHA256SUMS) ||
  [ "$(find "$work/out" -mindepth 1 | wc -l)" -ne 4 ] || grep -q SHA256SUMS "$work/out/SHA256SUMS"; then
  fail "a second delivery spoilt the first: $(ls -A "$work/out")"
else
  echo "a second delivery: $(cat "$work/log"), and the first whole"
fi

[ $failed -eq 0 ]
