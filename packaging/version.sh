#!/usr/bin/env bash
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Prints the version that a build carries, X.Y.Z or X.Y.Z~dev, as CMake
# worked it out from project() and CHANGELOG.md (cmake/Changelog.cmake)
# when it configured the build folder BUILD-DIR; with --epoch, the time
# every output of the build is dated with, in seconds since 1970; with
# --entry-date, the date of the CHANGELOG.md entry it is dated from, as
# written there.
#
#   packaging/version.sh [--epoch | --entry-date] BUILD-DIR

set -euo pipefail

name=LINEARSEARCH_VERSION
case ${1-} in
--epoch) name=LINEARSEARCH_SOURCE_DATE_EPOCH ;;
--entry-date) name=LINEARSEARCH_ENTRY_DATE ;;
esac
[ "$name" = LINEARSEARCH_VERSION ] || shift
[ $# -eq 1 ] || { echo "usage: packaging/version.sh [--epoch | --entry-date] BUILD-DIR" >&2; exit 2; }
value=$(sed -n "s/^$name:[A-Z]*=//p" "$1/CMakeCache.txt" 2>/dev/null) || :
[ -n "$value" ] || { echo "version.sh: $1 is not a configured build folder" >&2; exit 1; }
echo "$value"
