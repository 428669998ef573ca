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
#   packaging/install-build-packages.sh --list    prints every package it may
#                                                 install, one a line, and
#                                                 installs nothing
#   packaging/install-build-packages.sh --check   prints those that a release
#                                                 needs and the machine lacks,
#                                                 and fails if there are any;
#                                                 installs nothing
#
# Node.js and npm, which only CI's checks of the workflows and the bills of
# materials need, come from Debian where the machine has no node of its own.
# On a bare Debian 12 it adds the i386 architecture, for wine32, and
# installs about 1,800 packages, some 400 of them for Node.js and npm.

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
  clang-format clang-tidy shellcheck
)
node=(nodejs npm)
case ${1-} in
--list)
  printf '%s\n' "${packages[@]}" "${node[@]}"
  exit 0
  ;;
--check | '') ;;
*)
  echo "usage: packaging/install-build-packages.sh [--list | --check]" >&2
  exit 2
  ;;
esac
if [ -z "${1-}" ] && { ! command -v node >/dev/null || ! command -v npm >/dev/null; }; then
  packages+=("${node[@]}")
fi

missing=()
for package in "${packages[@]}"; do
  [ "$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)" = installed ] ||
    missing+=("$package")
done
[ ${#missing[@]} -gt 0 ] || exit 0
if [ "${1-}" = --check ]; then
  printf '%s\n' "${missing[@]}"
  exit 1
fi
echo "Installing ${missing[*]}"
grep -qx i386 <<<"$(dpkg --print-foreign-architectures)" || dpkg --add-architecture i386
apt-get update
DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
