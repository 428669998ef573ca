#!/usr/bin/env bash
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Prints the project's version, as CMake read it from project() in
# CMakeLists.txt when it configured the build folder BUILD-DIR. CI, the
# release and the package checks all take the version from here.
#
#   packaging/version.sh BUILD-DIR

set -euo pipefail

[ $# -eq 1 ] || { echo "usage: packaging/version.sh BUILD-DIR" >&2; exit 2; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$1/CMakeCache.txt" 2>/dev/null) || :
[ -n "$version" ] || { echo "version.sh: $1 is not a configured build folder" >&2; exit 1; }
echo "$version"
