#!/usr/bin/env bash
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Installs with apt-get, as root on Debian 12, the Debian packages that
# building, testing, releasing and checking linearsearch use and that this
# machine lacks, without the packages that they merely recommend. CI runs it
# first; the release checks with it that the machine has what it runs.
#
#   packaging/install-build-packages.sh          installs what every part lacks
#   packaging/install-build-packages.sh --test   installs what the test part lacks
#   packaging/install-build-packages.sh --upgrades
#                              installs the new versions of installed
#                              packages that installing every part would
#                              bring (CI, before the suite)
#   packaging/install-build-packages.sh --beside
#                              installs what every part but code lacks
#                              (CI, beside the suite)
#   packaging/install-build-packages.sh --list   prints each part's packages
#   packaging/install-build-packages.sh --check  prints what a release lacks,
#                                                failing if anything
#   packaging/install-build-packages.sh --rebuild
#                              installs what a rebuild lacks (release.sh
#                              --rebuild, which --check-rebuild checks)
#
# The parts:
#
#   rebuild   what packaging/release.sh --rebuild needs, which builds and
#             packs the programs, with no test and no check of them
#   test      what the README's test command needs, Frama-C, Why3 and Z3
#             for the proof among it; git, with which CI
#             checks the commit; and locales, for the locale with other
#             number formats, de_DE.UTF-8, which the install makes, and in
#             which the suite and the reproducibility check run. CI installs
#             this part first, and the rest beside the suite
#   release   what packaging/release.sh runs besides: the Windows compiler
#             and runtime, wine, GoogleTest's sources, and the tools that
#             pack and check the packages
#   checks    what CI runs besides: the other compilers and C++ library, the
#             reproducibility check's tools (disorderfs and diffoscope), and
#             Node.js for the checks of the workflows and the bills of
#             materials, from Debian where the machine has no node of its own
#   code      the checkers of the code, which the suite's source.* checks
#             run and skip without; CI installs them after the suite, so
#             that which of those run never depends on an install beside
#
# On a bare Debian 12 it adds the i386 architecture, for wine32.

set -euo pipefail

test=(
  cmake ninja-build g++ libgtest-dev python3 python3-hypothesis python3-pyte valgrind git locales
  frama-c-base why3 z3
)
rebuild=(cmake ninja-build g++ python3 git binutils g++-mingw-w64-i686 dpkg-dev gzip tar zip)
release=(
  "${test[@]}" binutils g++-mingw-w64-i686 googletest util-linux wine wine32:i386
  gzip tar zip unzip dpkg-dev file groff-base lintian devscripts
)
checks=(clang libc++-dev libc++abi-dev diffoscope-minimal disorderfs)
code=(clang-format clang-tidy shellcheck reuse)
# npm comes from the npm registry (.ci/run fetches it): Debian's brings
# some 330 packages of its own.
node=(nodejs ca-certificates)
case ${1-} in
--list)
  echo "rebuild: ${rebuild[*]}"
  echo "test: ${test[*]}"
  echo "release: ${release[*]:${#test[@]}}"
  echo "checks: ${checks[*]} ${node[*]}"
  echo "code: ${code[*]}"
  exit 0
  ;;
--check) packages=("${release[@]}") ;;
--check-rebuild | --rebuild) packages=("${rebuild[@]}") ;;
--test) packages=("${test[@]}") ;;
'' | --upgrades | --beside)
  packages=("${release[@]}" "${checks[@]}")
  [ "${1-}" = --beside ] || packages+=("${code[@]}")
  if ! command -v node >/dev/null; then
    packages+=("${node[@]}")
  fi
  ;;
*)
  echo "usage: packaging/install-build-packages.sh [--list | --check | --check-rebuild | --test | --upgrades | --beside | --rebuild]" >&2
  exit 2
  ;;
esac

# One dpkg-query for all, as one for each took half a second. A package
# of this machine's architecture, or of all, is known by its name alone.
declare -A installed=()
native=$(dpkg --print-architecture)
while read -r status package architecture; do
  [ "$status" = installed ] || continue
  installed[$package:$architecture]=1
  [ "$architecture" != "$native" ] && [ "$architecture" != all ] || installed[$package]=1
done < <(dpkg-query -W -f='${db:Status-Status} ${Package} ${Architecture}\n')
missing=()
for package in "${packages[@]}"; do
  [ -n "${installed[$package]-}" ] || missing+=("$package")
done
if [[ ${1-} == --check* ]]; then
  [ ${#missing[@]} -eq 0 ] || { printf '%s\n' "${missing[@]}"; exit 1; }
  exit 0
fi
if [ ${#missing[@]} -gt 0 ]; then
  if [[ " ${missing[*]} " == *:i386\ * ]] && ! grep -qx i386 <<<"$(dpkg --print-foreign-architectures)"; then
    dpkg --add-architecture i386
  fi
  apt-get update
  # In CI, a machine made for the run and thrown away after it, dpkg need
  # not sync every file it unpacks to the disk, which is most of its time.
  unsafe=()
  [ "${CI-}" != true ] || unsafe=(-o Dpkg::Options::=--force-unsafe-io)
  if [ "${1-}" = --upgrades ]; then
    # apt's own plan: an "Inst" of a package with its installed version in
    # brackets is an upgrade. wine32:i386, say, needs libc6:i386, and so
    # libc6 and libc6-dbg, of one version.
    mapfile -t missing < <(apt-get -s install --no-install-recommends "${missing[@]}" |
      sed -n 's/^Inst \([^ ]*\) \[.*/\1/p')
    [ ${#missing[@]} -gt 0 ] || { echo "Nothing installed would be upgraded"; exit 0; }
    echo "Upgrading ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends --only-upgrade "${unsafe[@]}" "${missing[@]}"
    exit 0
  fi
  echo "Installing ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${unsafe[@]}" "${missing[@]}"
fi
# The locale that the tests and the reproducibility check run in.
if [[ " ${packages[*]} " == *" locales "* ]] && ! grep -qx 'de_DE\.utf8' <<<"$(locale -a)"; then
  localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
