#!/usr/bin/env bash
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Installs with apt-get, as root on Debian 12, the Debian packages that
# building, testing and packaging linearsearch need and that this machine
# lacks: the compilers and runtimes of every build, the test tools, and the
# packaging and checking tools. CI and the release run it first.
#
#   packaging/install-build-packages.sh           installs what is missing
#   packaging/install-build-packages.sh --list    prints the packages, one a
#                                                 line, and installs nothing
#
# Node.js and npm, which only check the workflows and the bills of
# materials, come from Debian where the machine has no node of its own; they
# are not in the list.

set -euo pipefail

packages=(
  # the builds
  cmake ninja-build g++ clang libc++-dev libc++abi-dev
  g++-mingw-w64-i686 binutils gzip
  # the tests
  libgtest-dev googletest valgrind python3 util-linux wine wine32:i386
  # the packages and their checks
  dpkg-dev file git groff-base zip unzip lintian devscripts reuse diffoscope-minimal
  # the checks on the code
  clang-format clang-tidy
)
if [ "${1-}" = --list ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi
command -v node >/dev/null && command -v npm >/dev/null || packages+=(nodejs npm)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null | grep -qx installed ||
    missing+=("$package")
done
[ ${#missing[@]} -gt 0 ] || exit 0
echo "Installing ${missing[*]}"
dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
apt-get update
DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
