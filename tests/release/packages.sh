#!/usr/bin/env bash
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Checks the packages of a release in DIST, made from the build folders in
# BUILDS: each package's entries, modes and bill of materials, its program
# (stripped, answering every row of the table, the Windows one under wine),
# its documents, notices and dates; lintian and hardening-check on the .deb;
# that the source archive builds; and the .buildinfo, read back against the
# packages and dpkg. packaging/release.sh runs it:
#
#   tests/release/packages.sh VERSION DIST BUILDS

set -euo pipefail

here=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=/dev/null # packaging/folder.sh, shellchecked on its own
. "$here/packaging/folder.sh"
[ $# -eq 3 ] || { echo "usage: tests/release/packages.sh VERSION DIST BUILDS" >&2; exit 2; }
version=$1 dist=$2 builds=$3
name=linearsearch-$version

work=""
wine_prefix=
# The checks that run side by side end first, then the wine prefix, every
# process of it, before it is removed.
cleanup() {
  local running
  running=$(jobs -p)
  # shellcheck disable=SC2086 # one process ID a word
  [ -z "$running" ] || { kill $running 2>/dev/null; wait; } || :
  [ -z "$wine_prefix" ] || sh "$here/tests/wine.sh" --stop "$wine_prefix" wineserver
  [ -z "$work" ] || rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
new_folder work "${TMPDIR:-/tmp}" packages

fail() {
  echo "packages.sh: $*" >&2
  exit 1
}

# Whether the text $1 holds a line that grep, with the arguments that
# follow, matches. Each command's output is read whole into a variable
# first: in a pipe, a grep -q that stops at the first match can kill the
# writer with SIGPIPE, and the pipe's status would then be that failure.
has() {
  local text=$1
  shift
  grep -q "$@" <<<"$text"
}

# Runs the program (behind an emulator, if any) on every row of the table;
# --windows first for the Windows program.
answers() {
  local options=()
  if [ "$1" = --windows ]; then
    options=(--platform wine)
    shift
  fi
  # A file of this check's own: the checks run side by side.
  local log=$work/dialogue.$BASHPID
  python3 -I -S "$here/tests/dialogue.py" "${options[@]}" rows -- "$@" >"$log" || { cat "$log"; fail "$* answers wrongly"; }
}

# An ELF program is stripped when it has neither a symbol table nor debug
# sections.
check_stripped_elf() {
  local sections
  sections=$(readelf -S "$1")
  ! has "$sections" -E '\.symtab|\.debug_' || fail "$1 is not stripped"
}

# Unpacks ARCHIVE into the new folder DIR with the tool that its users
# unpack it with (GNU tar; dpkg-deb, whose tar dpkg's own extractor
# agrees with; unzip), then checks what that wrote, not another reading of
# the archive: FOLDER alone, where given, and under it only files 0644 or
# 0755 and folders 0755; and a tar's every entry owned by 0:0, as tar
# lists them.
check_unpacked() {
  local archive=$1 dir=$2 folder=${3-} listing="" bad owners
  mkdir "$dir"
  case $archive in
  *.zip) unzip -q "$archive" -d "$dir" || fail "unzip cannot unpack $archive" ;;
  *.deb)
    dpkg-deb -x "$archive" "$dir" || fail "dpkg-deb cannot unpack $archive"
    listing=$(dpkg-deb --fsys-tarfile "$archive" | tar --numeric-owner -tvf -) || fail "tar cannot list $archive"
    ;;
  *)
    tar -xpzf "$archive" -C "$dir" || fail "tar cannot unpack $archive"
    listing=$(tar --numeric-owner -tvzf "$archive") || fail "tar cannot list $archive"
    ;;
  esac
  local top
  top=$(find "$dir" -mindepth 1 -maxdepth 1 -printf '%P ')
  [ -z "$folder" ] || [ "$top" = "$folder " ] || fail "$archive unpacks to $top, not to the folder $folder alone"
  bad=$(find "$dir" -mindepth 1 \( \( -type d ! -perm 755 \) -o \( -type f ! -perm 644 ! -perm 755 \) -o \
    \( ! -type d ! -type f \) \) -printf '%P (%M) ')
  [ -z "$bad" ] || fail "$archive unpacks entries of the wrong kind or mode: $bad"
  if [ -n "$listing" ]; then
    owners=$(awk '{ print $2 }' <<<"$listing" | sort -u)
    [ "$owners" = 0/0 ] || fail "$archive has entries owned by ${owners//$'\n'/ }, not 0/0"
  fi
}

check_manual() {
  local manual=$1
  local warnings
  warnings=$(zcat "$manual" | groff -ww -t -man -z 2>&1) || fail "groff fails on $manual"
  [ -z "$warnings" ] || fail "$manual renders with warnings: $warnings"
  local rendered
  rendered=$(zcat "$manual" | MANWIDTH=80 groff -t -man -Tutf8 -P-c 2>/dev/null | sed 's/.\x08//g') ||
    fail "groff cannot render $manual"
  local line
  while IFS= read -r line; do
    has "$rendered" -F "$line" || fail "$manual does not show the dialogue's line '$line'"
  done < <(python3 -I -S "$here/tests/dialogue.py" screen fourth)
  has "$(zcat "$manual")" "^\\.TH LINEARSEARCH 1 \"$entry_date\"" ||
    fail "$manual is not dated $entry_date, the date of the version's entry"
}

# A document that a package ships names no version but the package's own,
# nor the placeholder X.Y.Z of the repository's README: the next release
# must not ship this one's.
check_versions() {
  local file=$1 version=$2 others
  others=$({ zcat -f "$file" | grep -oE '\b[0-9]+\.[0-9]+\.[0-9]+(~dev)?\b|X\.Y\.Z' || :; } |
    { grep -vxF "$version" || :; } | sort -u)
  [ -z "$others" ] || fail "$file names another version than $version: ${others//$'\n'/ }"
}

# Checks the files a Linux package installs, unpacked under ROOT: the
# program, stripped and answering, its manual page and the README.
check_linux_tree() {
  local root=$1 package=$2 version=$3
  check_stripped_elf "$root/bin/linearsearch"
  answers "$root/bin/linearsearch"
  check_manual "$root/share/man/man1/linearsearch.1.gz"
  local readme=$root/share/doc/linearsearch/README.md
  [ -f "$readme" ] || fail "$package holds no README"
  check_versions "$readme" "$version"
  check_versions "$root/share/man/man1/linearsearch.1.gz" "$version"
  # A link with no scheme points at a file of the source, not of the package.
  ! grep -qE '\]\([^):#]+\)' "$readme" || fail "$package's README links to files it does not hold"
}

check_deb() {
  local deb=$1 version=$2 dir
  dir=$work/deb
  mkdir "$dir"
  local unpacked=$dir/deb
  echo "checking $deb"
  local field expected
  for field in Package Version Architecture Section Maintainer Description Depends; do
    [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "$deb has no $field field"
  done
  [ "$(dpkg-deb -f "$deb" Package)" = linearsearch ] || fail "$deb is not named linearsearch"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$deb is not version $version"
  expected=$(dpkg --print-architecture)
  [ "$(dpkg-deb -f "$deb" Architecture)" = "$expected" ] || fail "$deb is not for $expected"
  check_unpacked "$deb" "$unpacked"
  check_bom "$deb" "$unpacked"
  # DEBIAN/md5sums lists every file, with its MD5, and Installed-Size is
  # what dpkg-gencontrol counts in the unpacked tree (with its DEBIAN).
  dpkg-deb -e "$deb" "$dir/control"
  [ "$(cut -c35- "$dir/control/md5sums")" = "$(cd "$unpacked" && find . -type f -printf '%P\n' | LC_ALL=C sort)" ] ||
    fail "$deb's md5sums lists other files than it holds"
  (cd "$unpacked" && md5sum --quiet --strict -c "$dir/control/md5sums") || fail "$deb's md5sums are not its files'"
  mkdir "$unpacked/DEBIAN"
  expected=$(cd "$builds/debian" && dpkg-gencontrol -cdebian/control -ldebian/changelog -Tdebian/substvars \
    -f"$dir/files" -P"$unpacked" -O | sed -n 's/^Installed-Size: //p')
  rmdir "$unpacked/DEBIAN"
  [ "$(dpkg-deb -f "$deb" Installed-Size)" = "$expected" ] ||
    fail "$deb's Installed-Size is $(dpkg-deb -f "$deb" Installed-Size), and dpkg-gencontrol counts $expected"
  check_linux_tree "$unpacked/usr" "$deb" "$version"
  local doc=$unpacked/usr/share/doc/linearsearch
  # Depends is what dpkg-shlibdeps works out for the program it holds.
  mkdir -p "$dir/shlibs/debian"
  printf 'Source: linearsearch\n\nPackage: linearsearch\nArchitecture: any\n' >"$dir/shlibs/debian/control"
  expected=$(cd "$dir/shlibs" && dpkg-shlibdeps -O "-e$unpacked/usr/bin/linearsearch" 2>"$dir/shlibs/log" |
    sed -n 's/^shlibs:Depends=//p') || { cat "$dir/shlibs/log"; expected=""; }
  [ "$(dpkg-deb -f "$deb" Depends)" = "$expected" ] ||
    fail "$deb depends on $(dpkg-deb -f "$deb" Depends), and dpkg-shlibdeps works out ${expected:-nothing} for its program"
  # The README's "It needs `A` and `B`:" names the package's Depends, each.
  local needs depends
  needs=$(tr '\n' ' ' <"$doc/README.md" | grep -o 'removes it again\. It needs [^:]*:' |
    grep -oE '[a-z0-9.+-]+ \([<>=]+ [^)]*\)') || :
  depends=$(dpkg-deb -f "$deb" Depends | sed 's/, /\n/g')
  if [ -z "$needs" ] || [ "$(sort <<<"$needs")" != "$(sort <<<"$depends")" ]; then
    fail "the README says the .deb needs ${needs//$'\n'/, }, and it depends on ${depends//$'\n'/, }"
  fi
  grep -qx 'License: MIT' "$doc/copyright" || fail "$deb has no MIT copyright file"
  has "$(zcat "$doc/changelog.gz")" "^linearsearch ($version)" ||
    fail "$deb's changelog has no entry for $version"
  has "$(zcat "$doc/changelog.gz")" -xF " -- $(dpkg-deb -f "$deb" Maintainer)  $(date -u -d "$entry_date" -R)" ||
    fail "$deb's changelog is not dated $entry_date, the date of the version's entry"
  has "$(readelf -l "$unpacked/usr/bin/linearsearch")" 'Requesting program interpreter' ||
    fail "$deb's program is not linked dynamically"
  hardening-check --nocfprotection "$unpacked/usr/bin/linearsearch" ||
    fail "$deb's program is not hardened"
  # Root runs lintian as well as anyone, though lintian advises against it.
  TMPDIR=$dir lintian --pedantic --info --tag-display-limit 0 "$deb" >"$dir/lintian" 2>&1 ||
    { cat "$dir/lintian"; fail "lintian fails on $deb"; }
  grep -v '^running with root privileges' "$dir/lintian" || :
  ! grep -qE '^[EW]: ' "$dir/lintian" || fail "lintian finds errors or warnings in $deb"
}

# The bill of materials of a package, unpacked into DIR, gives the SHA-256
# of each of its files, and of no other; names the release's version and
# the commit that the source archive names; and its components are what
# dpkg says of this machine: for a self-contained program each library of
# RUNTIME (its build's runtime-packages.txt), which must be the LIBRARIES
# that its link builds in, whose file dpkg says that package supplied, at
# the version installed here; for the .deb, its Depends, each with its
# range; for the source, none.
check_bom() {
  local package=$1 dir=$2 runtime=${3-} libraries=${4-} held listed
  # What the bill of materials names: its files, its libraries and itself.
  python3 -I -S - "$package.cdx.json" "$dir.bom" <<'EOF' || fail "$package has no bill of materials to read"
import json, sys, urllib.parse
bom = json.load(open(sys.argv[1]))
files, libraries = [], []
for c in bom["components"]:
    p = {p["name"]: p["value"] for p in c.get("properties", [])}
    if c["type"] == "file":
        files.append(f'{c["hashes"][0]["content"]}  {c["name"]}')
    elif c["type"] != "library":
        continue
    elif "linearsearch:version-range" in p or p.get("linearsearch:linking", "").startswith("linked dynamically"):
        libraries.append("\t".join([c["name"], p.get("linearsearch:version-range", ""),
                                    urllib.parse.unquote(c["purl"])]))
    else:
        libraries.append("\t".join(str(v) for v in [c["name"], p.get("linearsearch:debian-package"),
                         c.get("version"), p.get("linearsearch:debian-source-package"), urllib.parse.unquote(c["purl"])]))
m = bom["metadata"]["component"]
named = [m["version"], *[p["value"] for p in m["properties"] if p["name"] == "linearsearch:commit"]]
for kind, lines in ("files", files), ("libraries", libraries), ("named", [" ".join(named)]):
    with open(f"{sys.argv[2]}.{kind}", "w") as out:
        out.write("".join(line + "\n" for line in lines))
EOF
  held=$(cd "$dir" && find . -type f -printf '%P\0' | sort -z | xargs -0 sha256sum)
  listed=$(sort -k2 "$dir.bom.files")
  [ "$held" = "$listed" ] ||
    fail "$package.cdx.json gives other files or hashes than the package holds: $(diff <(echo "$listed") <(echo "$held") | grep '^[<>]' | head -5 | tr '\n' ' ')"
  local expected="" line library path binary
  if [[ $package == *.deb ]]; then
    expected=$(dpkg-deb -f "$package" Depends | sed 's/, /\n/g' |
      sed -E "s/^([^ ]+)( \\((.*)\\))?\$/\\1\\t\\3\\tpkg:deb\\/debian\\/\\1?arch=$(dpkg --print-architecture)/")
  elif [ -n "$runtime" ]; then
    [ "$(cut -f1 "$runtime" | LC_ALL=C sort | tr '\n' ' ')" = "$libraries " ] ||
      fail "$runtime names the libraries $(cut -f1 "$runtime" | tr '\n' ' ')where the link builds in $libraries"
    while IFS=$'\t' read -r library path binary; do
      has "$(dpkg -S "$path")" "^${binary}[:,]" || fail "$runtime: dpkg says no $binary supplied $path"
      line=$(dpkg-query -W -f='${Version}\t${source:Package}\tpkg:deb/debian/${Package}@${Version}?arch=${Architecture}' "$binary")
      expected+="$library"$'\t'"$binary"$'\t'"$line"$'\n'
    done <"$runtime"
  fi
  expected=$(LC_ALL=C sort <<<"${expected%$'\n'}")
  listed=$(LC_ALL=C sort "$dir.bom.libraries")
  [ "$listed" = "$expected" ] ||
    fail "$package.cdx.json names the components ${listed//$'\n'/; }, where dpkg says ${expected//$'\n'/; }"
  local named
  named=$(cat "$dir.bom.named")
  [ "$named" = "$version $commit" ] || fail "$package.cdx.json names version and commit $named, not $version $commit"
}

# Unpacks a tarball into DIR and checks its entries, which must stand in
# the folder FOLDER, and its bill of materials, with RUNTIME and LIBRARIES;
# sets top to DIR/FOLDER.
unpack_tarball() {
  local archive=$1 folder=$2 dir=$3 runtime=${4-} libraries=${5-}
  check_unpacked "$archive" "$dir" "$folder"
  check_bom "$archive" "$dir" "$runtime" "$libraries"
  top=$dir/$folder
}

check_tarball() {
  local tarball=$1 version=$2 dir
  dir=$work/tarball
  mkdir "$dir"
  local unpacked=$dir/tgz
  echo "checking $tarball"
  local top
  unpack_tarball "$tarball" "$name-Linux" "$unpacked" "$builds/release/runtime-packages.txt" "glibc libgcc libstdc++"
  check_linux_tree "$top" "$tarball" "$version"
  # A static PIE is a shared object (type DYN) with no program interpreter,
  # whose relative relocations are packed.
  local program=$top/bin/linearsearch
  local segments
  segments=$(readelf -l "$program")
  ! has "$segments" 'Requesting program interpreter' || fail "$tarball's program is not self-contained"
  has "$(readelf -h "$program")" -E '^ *Type: *DYN ' || fail "$tarball's program is not a static PIE"
  has "$(readelf -d "$program")" '(RELR)' || fail "$tarball's program has no packed relocations"
  local file
  for file in LICENSE RELINKING notices/GPL-3.txt notices/LGPL-2.1.txt; do
    [ -s "$top/share/doc/linearsearch/$file" ] || fail "$tarball holds no $file"
  done
  check_notices "$tarball" "$top/share/doc/linearsearch/notices" "$builds/release/runtime-packages.txt" GPL-3 LGPL-2.1
  for file in "$top"/share/doc/linearsearch/notices/*; do
    grep -qF "notices/${file##*/}" "$top/share/doc/linearsearch/RELINKING" ||
      fail "$tarball's RELINKING names no notices/${file##*/}"
  done
}

# A package's notices, in FOLDER: one for each Debian source package of a
# library that its build linked in (RUNTIME, its runtime-packages.txt),
# named by it, and the licence texts given; no two alike; each, byte for
# byte, the file it is copied from, in Windows line ends in the ZIP.
check_notices() {
  local package=$1 folder=$2 runtime=$3 binary expected held notice
  shift 3
  local copied=()
  while IFS=$'\t' read -r _ _ binary; do
    copied+=("$(dpkg-query -W -f='${source:Package}' "$binary").txt:/usr/share/doc/$binary/copyright")
  done <"$runtime"
  for notice; do copied+=("$notice.txt:/usr/share/common-licenses/$notice"); done
  expected=$(printf '%s\n' "${copied[@]%%:*}" | LC_ALL=C sort -u)
  held=$(cd "$folder" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort)
  [ "$held" = "$expected" ] ||
    fail "$package's notices are ${held//$'\n'/ }, not ${expected//$'\n'/ }: one notice for each source package"
  [ -z "$(cd "$folder" && sha256sum -- * | sort | uniq -d -w 64)" ] || fail "$package holds two notices alike"
  for notice in "${copied[@]}"; do
    if [[ $package == *.zip ]]; then perl -pe 's/\n/\r\n/' "${notice#*:}"; else cat "${notice#*:}"; fi |
      cmp -s - "$folder/${notice%%:*}" || fail "$package's notice ${notice%%:*} is not, byte for byte, ${notice#*:}"
  done
}

# The source archive builds the program, as the tarball's RELINKING note
# tells its reader to build it: with CMake alone, and no preset.
check_source() {
  local archive=$1 dir
  dir=$work/source
  mkdir "$dir"
  echo "checking $archive"
  local top
  unpack_tarball "$archive" "$name" "$dir/source"
  [ -f "$top/src/linearsearch.cpp" ] || fail "$archive holds no src/linearsearch.cpp"
  cmake -S "$top" -B "$dir/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null ||
    fail "$archive does not configure"
  cmake --build "$dir/build" --target linearsearch >/dev/null || fail "$archive does not build"
  answers "$dir/build/linearsearch"
}

# A text file with Windows line ends has a CR before every LF.
check_crlf() {
  [ -s "$1" ] || fail "$1 is missing"
  local lines crlf
  lines=$(wc -l <"$1")
  crlf=$(grep -c $'\r$' "$1" || :)
  [ "$crlf" -gt 0 ] || fail "$1 has no CRLF line ends"
  [ "$crlf" -eq "$lines" ] || fail "$1 has lines without CRLF"
}

# The value after the key $2 among the strings of the file $1.
resource_value() {
  grep -A1 -x "$2" "$1" | tail -n1
}

check_zip() {
  local zip=$1 version=$2 build=$3 dir
  dir=$work/zip
  mkdir "$dir"
  local unpacked=$dir/zip
  echo "checking $zip"
  check_unpacked "$zip" "$unpacked" "$name-win32"
  check_bom "$zip" "$unpacked" "$build/runtime-packages.txt" "libgcc libstdc++ mingw-w64 winpthreads"
  local exe=("$unpacked/$name-win32/linearsearch.exe")
  [ -f "${exe[0]}" ] || fail "$zip holds no linearsearch.exe in its folder"
  local folder file
  folder=$(dirname "${exe[0]}")
  check_notices "$zip" "$folder/notices" "$build/runtime-packages.txt" GPL-3
  for file in "$folder"/README.txt "$folder"/LICENSE.txt "$folder"/notices/*; do
    check_crlf "$file"
  done
  ! grep -q SPDX "$folder/README.txt" || fail "$zip's README.txt is not plain text for its reader"
  check_versions "$folder/README.txt" "$version"
  local size
  size=$(stat -c %s "${exe[0]}")
  [ "$size" -lt $((1200 * 1024)) ] || fail "${exe[0]} is $size bytes, not under 1.2 MiB"
  local objdump facts
  objdump=$(sed -n 's/^CMAKE_OBJDUMP:[A-Z]*=//p' "$build/CMakeCache.txt")
  facts=$(cmake -P "$here/cmake/Facts.cmake")
  sh "$here/tests/windows-executable.sh" "$objdump" "${exe[0]}" "$(sed -n 's/^OLDEST_WINDOWS_NT_MAJOR=//p' <<<"$facts")" \
    "$(sed -n 's/^OLDEST_WINDOWS_NT_MINOR=//p' <<<"$facts")" || fail "${exe[0]} is not the console program it should be"
  has "$("$objdump" -t "${exe[0]}")" 'no symbols' || fail "${exe[0]} has a symbol table"
  local sections
  sections=$("$objdump" -h "${exe[0]}")
  ! has "$sections" '\.debug_' || fail "${exe[0]} has debug sections"
  # The version resource's strings are UTF-16, each value after its key.
  strings -el "${exe[0]}" >"$dir/strings"
  local key
  for key in FileVersion ProductVersion; do
    [ "$(resource_value "$dir/strings" $key)" = "$version" ] || fail "${exe[0]} has no $key $version"
  done
  [ "$(resource_value "$dir/strings" ProductName)" = linearsearch ] || fail "${exe[0]} has no ProductName linearsearch"
  [[ $(resource_value "$dir/strings" LegalCopyright) == *'the linearsearch authors'* ]] || fail "${exe[0]} has no LegalCopyright"
  for key in FileDescription OriginalFilename; do
    grep -qx "$key" "$dir/strings" || fail "${exe[0]} has no $key"
  done
  # In the prefix that the build's tests set up (wine_prefix, below).
  sh "$here/tests/wine.sh" --start "$wine_prefix" wine
  answers --windows sh "$here/tests/wine.sh" "$wine_prefix" wine "${exe[0]}"
}

# The Debian package's program is compiled with dpkg-buildflags' flags
# alone: one optimisation level on its compile line.
check_debian_flags() {
  local levels
  levels=$(python3 -I -S -c 'import json, shlex, sys
for unit in json.load(open(sys.argv[1])):
    if unit["file"].endswith("/src/linearsearch.cpp"):
        print(" ".join(a for a in shlex.split(unit["command"]) if a.startswith("-O")))' \
    "$1/compile_commands.json") || fail "$1 has no compile_commands.json to read"
  [[ $levels =~ ^-O[^[:space:]]*$ ]] || fail "the Debian package's program is compiled with '$levels', not one -O"
}

# The .buildinfo, read back: each checksum and size of each package is the
# file's, and each build package's version is the one dpkg has installed.
#   check_buildinfo BUILDINFO PACKAGE...
check_buildinfo() {
  local buildinfo=$1 field tool sum size file listed packages
  shift
  packages=$(printf '%s\n' "$@" | LC_ALL=C sort)
  echo "checking $buildinfo"
  for field in Md5:md5sum Sha1:sha1sum Sha256:sha256sum; do
    tool=${field#*:} listed=""
    while read -r sum size file; do
      if [ ! -f "$dist/$file" ] ||
        [ "$($tool <"$dist/$file" | cut -d ' ' -f 1) $(stat -c %s "$dist/$file")" != "$sum $size" ]; then
        fail "$buildinfo gives $file the ${field%%:*} checksum $sum and size $size, which are not its"
      fi
      listed+="$file"$'\n'
    done < <(sed -n "/^Checksums-${field%%:*}:/,/^[^ ]/s/^ \([0-9a-f]*\) \([0-9]*\) \(.*\)\$/\1 \2 \3/p" "$buildinfo")
    [ "$(LC_ALL=C sort <<<"${listed%$'\n'}")" = "$packages" ] ||
      fail "$buildinfo gives ${field%%:*} checksums of ${listed//$'\n'/ }not of the packages $*"
  done
  listed=$(bash "$here/packaging/buildinfo-versions.sh" "$buildinfo") || fail "$buildinfo names no build package"
  [ -z "$listed" ] || fail "$buildinfo names build packages at other versions than dpkg has: ${listed//$'\n'/;}"
}

entry_date=$(bash "$here/packaging/version.sh" --entry-date "$builds/release")
# git reads the commit from the archive's first block: no pipe, which its
# end would break.
gzip -dc "$dist/$name.tar.gz" >"$work/source.tar"
commit=$(cd / && git get-tar-commit-id <"$work/source.tar") || fail "$dist/$name.tar.gz names no commit"
wine_prefix=$builds/windows-x86/tests/wineprefix
# The packages' checks side by side, each with a log of its own, shown in
# order; where one fails, the whole fails.
checks=()
beside() {
  local log=$work/$1.log
  shift
  ("$@") >"$log" 2>&1 &
  checks+=("$!:$log")
}
beside deb check_deb "$dist/linearsearch_${version}_$(dpkg --print-architecture).deb" "$version"
beside flags check_debian_flags "$builds/debian"
beside tarball check_tarball "$dist/$name-Linux.tar.gz" "$version"
beside zip check_zip "$dist/$name-win32.zip" "$version" "$builds/windows-x86"
beside source check_source "$dist/$name.tar.gz"
failed=0
for check in "${checks[@]}"; do
  wait "${check%%:*}" || failed=1
  cat "${check#*:}"
done
[ $failed -eq 0 ] || exit 1
check_buildinfo "$dist/$name.buildinfo" "$name.tar.gz" "$name-Linux.tar.gz" \
  "linearsearch_${version}_$(dpkg --print-architecture).deb" "$name-win32.zip"
echo "packages.sh: every package holds"
