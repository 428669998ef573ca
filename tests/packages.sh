#!/usr/bin/env bash
# Checks the packages that CPack made in the given build folders: unpacks
# each one, checks what it holds, and runs the program from it on a few of
# the dialogue's cases (the Windows program under wine). Run it after the
# release and windows-x86 workflows:
#
#   tests/packages.sh build/release build/windows-x86
#
# Every packaged program must be stripped. The Debian package's fields must
# name the program, the project's version and this machine's architecture,
# and its manual page must render without warnings. The Windows program must
# stay under 1.2 MiB and carry a version resource with the project's
# version.

set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
[ $# -gt 0 ] || { echo "usage: packages.sh BUILD-DIR..." >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "packages.sh: $*" >&2
  exit 1
}

# The version that CMake configured the build folder with.
version_of() {
  sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$1/CMakeCache.txt"
}

# Runs the program (behind an emulator, if any) on a few of the cases.
answers() {
  local eol=$1
  shift
  while read -r input line; do
    bash "$here/dialogue.sh" --eol "$eol" answers "$input" "$line" -- "$@" >"$work/dialogue" ||
      { cat "$work/dialogue"; fail "$* answers \"$input\" wrongly"; }
  done <<'CASES'
9\n Element 9 found at index 3
4\n Element 4 not found
abc\n Element 0 not found
CASES
}

# An ELF program is stripped when it has neither a symbol table nor debug
# sections.
check_stripped_elf() {
  ! readelf -S "$1" | grep -qE '\.symtab|\.debug_' || fail "$1 is not stripped"
}

check_manual() {
  local manual=$1
  local warnings
  warnings=$(groff -ww -t -man -z "$manual" 2>&1) || fail "groff fails on $manual"
  [ -z "$warnings" ] || fail "$manual renders with warnings: $warnings"
  MANWIDTH=80 groff -t -man -Tutf8 -P-c "$manual" 2>/dev/null | sed 's/.\x08//g' |
    grep -q 'Enter the element to search: 9' || fail "$manual does not show the dialogue"
}

# Checks the files a Linux package installs, unpacked under ROOT: the
# program, stripped and answering, its manual page and the README.
check_linux_tree() {
  local root=$1 package=$2
  check_stripped_elf "$root/bin/linearsearch"
  answers '\n' "$root/bin/linearsearch"
  check_manual "$root/share/man/man1/linearsearch.1"
  [ -f "$root/share/doc/linearsearch/README.md" ] || fail "$package holds no README"
}

check_deb() {
  local deb=$1 version=$2 unpacked=$work/deb
  echo "checking $deb"
  local field expected
  for field in Package Version Architecture Section Maintainer Description; do
    [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "$deb has no $field field"
  done
  [ "$(dpkg-deb -f "$deb" Package)" = linearsearch ] || fail "$deb is not named linearsearch"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$deb is not version $version"
  expected=$(dpkg --print-architecture)
  [ "$(dpkg-deb -f "$deb" Architecture)" = "$expected" ] || fail "$deb is not for $expected"
  dpkg-deb -x "$deb" "$unpacked"
  check_linux_tree "$unpacked/usr" "$deb"
}

check_tarball() {
  local tarball=$1 unpacked=$work/tgz
  echo "checking $tarball"
  mkdir "$unpacked"
  tar -xzf "$tarball" -C "$unpacked"
  local top=("$unpacked"/*)
  [ ${#top[@]} -eq 1 ] || fail "$tarball does not hold one folder"
  check_linux_tree "${top[0]}" "$tarball"
}

check_zip() {
  local zip=$1 version=$2 build=$3 unpacked=$work/zip
  echo "checking $zip"
  mkdir "$unpacked"
  (cd "$unpacked" && cmake -E tar xf "$zip")
  local exe=("$unpacked"/*/linearsearch.exe)
  [ -f "${exe[0]}" ] || fail "$zip holds no linearsearch.exe in its folder"
  [ -f "$(dirname "${exe[0]}")/README.md" ] || fail "$zip holds no README beside the program"
  local size
  size=$(stat -c %s "${exe[0]}")
  [ "$size" -lt $((1200 * 1024)) ] || fail "${exe[0]} is $size bytes, not under 1.2 MiB"
  local objdump
  objdump=$(sed -n 's/^CMAKE_OBJDUMP:[A-Z]*=//p' "$build/CMakeCache.txt")
  "$objdump" -t "${exe[0]}" | grep -q 'no symbols' || fail "${exe[0]} has a symbol table"
  ! "$objdump" -h "${exe[0]}" | grep -q '\.debug_' || fail "${exe[0]} has debug sections"
  # The version resource's strings are UTF-16, each value after its key.
  strings -el "${exe[0]}" >"$work/strings"
  local key
  for key in FileVersion ProductVersion; do
    grep -A1 -x "$key" "$work/strings" | tail -n1 | grep -qx "$version" ||
      fail "${exe[0]} has no $key $version"
  done
  grep -A1 -x ProductName "$work/strings" | tail -n1 | grep -qx linearsearch ||
    fail "${exe[0]} has no ProductName linearsearch"
  for key in FileDescription OriginalFilename; do
    grep -qx "$key" "$work/strings" || fail "${exe[0]} has no $key"
  done
  # One wine server for every run, its output kept from the checks'.
  export WINEPREFIX=$work/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
  mkdir -p "$WINEPREFIX"
  wineserver -p >/dev/null 2>&1 || :
  wine wineboot --init >/dev/null 2>&1
  answers '\r\n' wine "${exe[0]}"
  wineserver -k || :
}

for build in "$@"; do
  version=$(version_of "$build")
  [ -n "$version" ] || fail "$build is not a configured build folder"
  found=0
  for package in "$build"/*.deb "$build"/*.tar.gz "$build"/*.zip; do
    [ -f "$package" ] || continue
    found=1
    package=$(cd "$(dirname "$package")" && pwd)/$(basename "$package")
    case $package in
    *.deb) check_deb "$package" "$version" ;;
    *.tar.gz) check_tarball "$package" ;;
    *.zip) check_zip "$package" "$version" "$build" ;;
    esac
  done
  [ $found -eq 1 ] || fail "no package in $build"
done
echo "packages.sh: every package holds"
