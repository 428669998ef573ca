#!/usr/bin/env bash
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Prints each build package that the .buildinfo BUILDINFO names at another
# version than dpkg has installed here, a line each, "  NAME THERE, HERE";
# fails where it names none. release.sh --rebuild prints them, the first
# suspects of a difference, and tests/release/packages.sh refuses any.
#
#   packaging/buildinfo-versions.sh BUILDINFO

set -euo pipefail
[ $# -eq 1 ] || { echo "usage: packaging/buildinfo-versions.sh BUILDINFO" >&2; exit 2; }
named=0
while read -r package there; do
  named=$((named + 1))
  # A package of several architectures (Multi-Arch: same) is of one
  # version, which each of them gives.
  here=$(dpkg-query -W -f='${Version}\n' "$package" 2>/dev/null | sort -u | paste -sd ' ') || :
  [ "$here" = "$there" ] || echo "  $package $there, ${here:-not installed}"
done < <(sed -n '/^Installed-Build-Depends:/,/^[^ ]/s/^ \([^ ]*\) (= \([^)]*\)),\{0,1\}$/\1 \2/p' "$1")
[ $named -gt 0 ] || { echo "buildinfo-versions.sh: $1 names no build package" >&2; exit 1; }
