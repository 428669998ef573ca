#!/usr/bin/env bash
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Installs with apt-get, as root on Debian 12, the Debian packages that
# building, testing, releasing and checking linearsearch use and that this
# machine lacks, without the packages that they merely recommend. The
# release checks with it that the machine has what it runs.
#
#   packaging/install-build-packages.sh           what every part lacks
#   packaging/install-build-packages.sh --test    what the test part lacks
#   packaging/install-build-packages.sh --rebuild what the rebuild part lacks
#   packaging/install-build-packages.sh --release what the release lacks (CI,
#                 beside the suite, then the rest beside the release)
#   packaging/install-build-packages.sh --upgrades
#                 the new versions of installed packages that installing
#                 every part would bring (CI, before the suite, beside which
#                 it installs the rest)
#   packaging/install-build-packages.sh --list    each part's packages
#   packaging/install-build-packages.sh --check | --check-rebuild
#                 prints what a release, or a rebuild, lacks, failing if
#                 anything
#
# The parts: rebuild, what release.sh --rebuild builds and packs with; test,
# what the README's test command runs, the code's checkers and the proof's
# provers among it, and the German locale, which it makes; release, what
# release.sh runs besides (the Windows toolchain, wine, the packers and
# the packages' checks); checks, what CI runs besides (Clang with libc++,
# the reproducibility check's tools, Node.js where there is none). It adds
# the i386 architecture for wine32 where it is missing.

set -euo pipefail

suite=(
  cmake ninja-build g++ libgtest-dev python3 python3-hypothesis python3-pyte valgrind git locales
  frama-c-base why3 z3
)
code=(clang-format clang-tidy shellcheck reuse)
test=("${suite[@]}" "${code[@]}")
rebuild=(build-essential cmake ninja-build g++ python3 git binutils g++-mingw-w64-i686 dpkg-dev gzip tar zip)
release=(
  "${suite[@]}" build-essential binutils g++-mingw-w64-i686 googletest util-linux wine wine32:i386
  gzip tar zip unzip dpkg-dev file groff-base lintian devscripts
)
checks=(clang libc++-dev libc++abi-dev diffoscope-minimal disorderfs)
# npm comes from the npm registry (.ci/run fetches it): Debian's brings
# some 330 packages of its own.
node=(nodejs ca-certificates)
case ${1-} in
--list)
  echo "rebuild: ${rebuild[*]}"
  echo "test: ${test[*]}"
  echo "release: ${release[*]:${#suite[@]}}"
  echo "checks: ${checks[*]} ${node[*]}"
  exit 0
  ;;
--check | --release) packages=("${release[@]}") ;;
--check-rebuild | --rebuild) packages=("${rebuild[@]}") ;;
--test) packages=("${test[@]}") ;;
'' | --upgrades)
  packages=("${release[@]}" "${checks[@]}" "${code[@]}")
  if ! command -v node >/dev/null; then
    packages+=("${node[@]}")
  fi
  ;;
*)
  echo "usage: packaging/install-build-packages.sh [--list | --check | --check-rebuild | --test | --upgrades | --rebuild | --release]" >&2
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
  # The indexes are updated where there are none, or none yet of an
  # architecture added here: CI's installs all plan from the one update
  # that the README's run command makes.
  update=
  if [[ " ${missing[*]} " == *:i386\ * ]] && ! grep -qx i386 <<<"$(dpkg --print-foreign-architectures)"; then
    dpkg --add-architecture i386
    update=1
  fi
  compgen -G '/var/lib/apt/lists/*_Packages*' >/dev/null || update=1
  [ -z "$update" ] || apt-get update
  # In CI, a machine made for the run and thrown away after it, dpkg need
  # not sync every file it unpacks to the disk, which is most of its time.
  unsafe=()
  [ "${CI-}" != true ] || unsafe=(-o Dpkg::Options::=--force-unsafe-io)
  if [ "${1-}" = --upgrades ]; then
    # apt's own plan: an "Inst" of a package with its installed version in
    # brackets is an upgrade. wine32:i386, say, needs libc6:i386, and so
    # libc6 and libc6-dbg, of one version.
    plan=$(apt-get -s install --no-install-recommends "${missing[@]}") ||
      { echo "install-build-packages.sh: apt-get cannot plan the install of ${missing[*]}" >&2; exit 1; }
    mapfile -t missing < <(sed -n 's/^Inst \([^ ]*\) \[.*/\1/p' <<<"$plan")
    [ ${#missing[@]} -gt 0 ] || { echo "Nothing installed would be upgraded"; exit 0; }
    echo "Upgrading ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends --only-upgrade "${unsafe[@]}" "${missing[@]}"
    exit 0
  fi
  echo "Installing ${missing[*]}"
  install=(env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${unsafe[@]}" "${missing[@]}")
  # Indexes older than the mirror name files it no longer holds: once
  # updated, the install is tried again.
  if ! "${install[@]}"; then
    [ -z "$update" ] || exit 1
    apt-get update
    "${install[@]}"
  fi
fi
# The locale that the tests and the reproducibility check run in, listed
# in /etc/locale.gen, as Debian keeps its locales: every upgrade of locales
# runs locale-gen, which makes again what that lists, and only that.
locale_line='de_DE.UTF-8 UTF-8'
if [[ " ${packages[*]} " == *" locales "* ]]; then
  if ! grep -qxF "$locale_line" /etc/locale.gen; then
    if grep -qxF "# $locale_line" /etc/locale.gen; then
      sed -i "s/^# $locale_line\$/$locale_line/" /etc/locale.gen
    else
      echo "$locale_line" >>/etc/locale.gen
    fi
  fi
  grep -qx 'de_DE\.utf8' <<<"$(locale -a)" || locale-gen --keep-existing
fi
