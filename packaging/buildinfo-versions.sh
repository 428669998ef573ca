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
# One dpkg-query for all, as install-build-packages.sh reads them, as one
# for each took seconds. A name alone stands for every architecture of the
# package (Multi-Arch: same packages share one version).
declare -A installed=()
while read -r status package architecture version; do
  [ "$status" = installed ] || continue
  for key in "$package" "$package:$architecture"; do
    [[ " ${installed[$key]-} " == *" $version "* ]] || installed[$key]+="${installed[$key]:+ }$version"
  done
done < <(dpkg-query -W -f='${db:Status-Status} ${Package} ${Architecture} ${Version}\n')
named=0
while read -r package there; do
  named=$((named + 1))
  here=${installed[$package]-}
  [ "$here" = "$there" ] || echo "  $package $there, ${here:-not installed}"
done < <(sed -n '/^Installed-Build-Depends:/,/^[^ ]/s/^ \([^ ]*\) (= \([^)]*\)),\{0,1\}$/\1 \2/p' "$1")
[ $named -gt 0 ] || { echo "buildinfo-versions.sh: $1 names no build package" >&2; exit 1; }
