#!/usr/bin/env bash
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Puts a release, every file in the folder FROM, into OUTDIR, whole or not
# at all; packaging/release.sh runs it last.
#
#   packaging/deliver.sh FROM OUTDIR
#
# The files and SHA256SUMS go into a folder beside OUTDIR, on its file
# system, which one rename(2) makes OUTDIR, replacing an empty one and
# nothing else: at any instant OUTDIR is as it was or whole.

set -euo pipefail
# shellcheck source=/dev/null # packaging/folder.sh, shellchecked on its own
. "$(dirname "$0")/folder.sh"

[ $# -eq 2 ] || { echo "usage: packaging/deliver.sh FROM OUTDIR" >&2; exit 2; }
from=$1 out=${2%/}
fail() {
  echo "deliver.sh: $*" >&2
  exit 1
}
staging=""
trap '[ -z "$staging" ] || rm -rf "$staging"' EXIT
trap 'exit 1' INT TERM HUP
new_folder staging "$(dirname "$out")" ".${out##*/}" || fail "cannot make a folder beside $out"
chmod 755 "$staging"
cp -- "$from"/* "$staging/" || fail "cannot write the release beside $out"
(cd "$staging" && sha256sum -- *) >"$staging/.SHA256SUMS" || fail "cannot write SHA256SUMS beside $out"
mv -- "$staging/.SHA256SUMS" "$staging/SHA256SUMS"
# Readable by all, whatever the umask.
chmod 644 "$staging"/*
mv -T -- "$staging" "$out" || fail "cannot rename the release to $out, which must be absent or empty"
