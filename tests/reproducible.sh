#!/usr/bin/env bash
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Checks that a release comes out the same, byte for byte, every file of it,
# however it is made: it makes the release of OUTDIR twice more with
# packaging/release.sh and compares them with OUTDIR.
#
#   tests/reproducible.sh OUTDIR
#
# OUTDIR is a release that packaging/release.sh made from this checkout. The
# second release comes from a clone of the checkout in another folder, made
# a little later, under umask 077, as the user nobody where the caller is
# root, with a file in it that git does not track, and with
# SOURCE_DATE_EPOCH and LINEARSEARCH_PACKAGE_MAINTAINER set in its
# environment, neither of which a release may heed. The third is the
# rebuild that the packages' README shows its reader, run as it is written
# in a folder that holds a copy of OUTDIR: from the source archive,
# unpacked, where there is no git at all; the command itself compares what
# the source determines. On a difference it shows it with diffoscope, where
# that is installed.

set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 1 ] || { echo "usage: tests/reproducible.sh OUTDIR" >&2; exit 2; }
first=$(cd "$1" && pwd)
buildinfo=("$first"/linearsearch-*.buildinfo)
[ -f "${buildinfo[0]}" ] || { echo "reproducible.sh: no release in $first" >&2; exit 2; }
version=${buildinfo[0]##*/linearsearch-}
version=${version%.buildinfo}

work=$(mktemp -d)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT

# The checkout may belong to another user than the caller, as in a CI
# container: both the clone and the upload-pack it reads the repository
# with are told that it is safe.
sleep 2
safe="safe.directory=$here/.git"
(umask 077 && git -c "$safe" clone --quiet --upload-pack="git -c '$safe' upload-pack" \
  "$here" "$work/clone/linearsearch")
echo "notes that git does not track" >"$work/clone/linearsearch/stray-notes.txt"
release=(env SOURCE_DATE_EPOCH=86400 "LINEARSEARCH_PACKAGE_MAINTAINER=Someone Else <else@example.org>"
  "$work/clone/linearsearch/packaging/release.sh" "$version" "$work/second")
if [ "$(id -u)" -eq 0 ]; then
  mkdir "$work/home" "$work/second"
  chown -R nobody "$work/clone" "$work/home" "$work/second"
  (umask 077 && HOME=$work/home runuser -u nobody -- "${release[@]}")
else
  (umask 077 && "${release[@]}")
fi

mkdir "$work/download"
cp "$first"/* "$work/download/"
tar -xzOf "$first/linearsearch-$version-Linux.tar.gz" --wildcards '*/share/doc/linearsearch/README.md' \
  >"$work/README.md"
rebuild=$(bash "$here/tests/readme-command.sh" rebuild-command "$work/README.md")
echo "+ $rebuild"
(cd "$work/download" && bash -c "$rebuild")

status=0
for other in second download/rebuilt; do
  if ! diff <(cd "$first" && ls -A) <(cd "$work/$other" && ls -A); then
    echo "DIFFERENT: the $other release holds other files"
    status=1
  fi
  for file in "$first"/*; do
    name=$(basename "$file")
    if cmp -s "$file" "$work/$other/$name"; then
      echo "same bytes in the $other release: $name ($(sha256sum <"$file" | cut -c1-16))"
    else
      echo "DIFFERENT in the $other release: $name"
      if command -v diffoscope >/dev/null; then
        diffoscope "$file" "$work/$other/$name" | head -60 || :
      fi
      status=1
    fi
  done
done
exit $status
