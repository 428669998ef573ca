#!/usr/bin/env bash
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Makes a release: every package, checked, with what a downloader needs to
# verify it. Every release and every CI run make it so.
#
#   packaging/release.sh VERSION OUTDIR
#
# VERSION must be the version in project() in CMakeLists.txt, with a dated
# entry "## VERSION - YYYY-MM-DD" in CHANGELOG.md, which dates every file of
# the release. OUTDIR, new or empty, receives:
#
#   linearsearch-VERSION.tar.gz           the source archive
#   linearsearch-VERSION-Linux.tar.gz     the self-contained Linux program
#   linearsearch_VERSION_<arch>.deb       the Debian package
#   linearsearch-VERSION-win32.zip        the Windows program
#   <package>.cdx.json                    each package's bill of materials
#   linearsearch-VERSION.buildinfo        the build's environment: every Debian
#                                         package installed, at its version
#   RELEASE-NOTES.md                      the CHANGELOG.md entry
#   SHA256SUMS                            the checksums of all the others
#
# It makes the source archive first (the files that git tracks, or, in an
# unpacked source archive, those its MANIFEST lists), unpacks it in a folder of its own
# and runs the release, debian and windows-x86 workflows there, which build,
# test and pack each package; so a developer's build folders are never
# used, and what is released is what the source archive builds. Then
# tests/packages.sh checks every package. Run in an unpacked source archive,
# it gives the same bytes as in the git checkout it came from.
#
# The release's bytes depend on its source alone: SOURCE_DATE_EPOCH from the
# caller's environment is ignored, so that the CHANGELOG.md entry dates it
# (builds outside a release still honour it). The tools it needs are those
# that packaging/install-build-packages.sh installs.

set -euo pipefail

fail() {
  echo "release.sh: $*" >&2
  exit 1
}

[ $# -eq 2 ] || { echo "usage: packaging/release.sh VERSION OUTDIR" >&2; exit 2; }
version=$1
out=$2
top=$(cd "$(dirname "$0")/.." && pwd)

if ! missing=$(bash "$top/packaging/install-build-packages.sh" --check); then
  fail "the release needs these Debian packages, which packaging/install-build-packages.sh installs (as root): ${missing//$'\n'/ }"
fi

case $out in
-*) out=./$out ;;
esac
if [ -e "$out" ] && [ ! -d "$out" ]; then
  fail "$out is not a folder"
fi
if [ -d "$out" ] && [ -n "$(ls -A "$out")" ]; then
  fail "$out is not empty"
fi

# The release works in a folder of its own, which goes when it ends, however
# it ends. Whatever its tools write to a temporary folder goes there too,
# wine's servers and lintian's files among them. Each long step runs as a
# job of its own, in a process group of its own: a signal reaches the trap
# at once, which ends the step's whole group and every wine server of the
# work folder, and then the release, with no SHA256SUMS in OUTDIR.
work=$(mktemp -d)
step=
cleanup() {
  if [ -n "$step" ]; then
    kill -TERM -- "-$step" 2>/dev/null || :
    wait "$step" 2>/dev/null || :
  fi
  local prefix
  while IFS= read -r -d '' prefix; do
    sh "$top/tests/wine.sh" --stop "$prefix" wineserver || :
  done < <(find "$work" -type d -name wineprefix -prune -print0 2>/dev/null)
  rm -rf "$work"
}
trap cleanup EXIT
for signal in INT TERM HUP; do
  # shellcheck disable=SC2064 # the signal's number, now
  trap "echo 'release.sh: interrupted' >&2; exit $((128 + $(kill -l "$signal")))" "$signal"
done
step() {
  set -m
  "$@" </dev/null &
  step=$!
  set +m
  local status=0
  wait "$step" || status=$?
  step=
  return "$status"
}
export TMPDIR=$work/tmp
mkdir "$TMPDIR"
export LC_ALL=C
unset SOURCE_DATE_EPOCH

# CMake reads the project's version, and refuses to configure without its
# dated entry in CHANGELOG.md.
cmake -S "$top" -B "$work/source" -DBUILD_TESTING=OFF >/dev/null
project_version=$(bash "$top/packaging/version.sh" "$work/source")
[ "$version" = "$project_version" ] ||
  fail "version $version is not the project's version, $project_version (project() in CMakeLists.txt)"

mkdir -p "$out"
out=$(cd "$out" && pwd)

echo "== the source archive"
step cpack --config "$work/source/CPackSourceConfig.cmake" -B "$work/source"
source_archive=$work/source/linearsearch-$version.tar.gz
tar -xzf "$source_archive" -C "$work"
tree=$work/linearsearch-$version

for preset in release debian windows-x86; do
  echo "== the $preset workflow"
  step cmake -E chdir "$tree" cmake --workflow --preset "$preset"
done

echo "== the packages"
builds=("$work/source" "$tree/build/release" "$tree/build/debian" "$tree/build/windows-x86")
step bash "$tree/tests/packages.sh" "${builds[@]}"

packages=()
for build in "${builds[@]}"; do
  for package in "$build"/*.tar.gz "$build"/*.deb "$build"/*.zip; do
    [ -f "$package" ] || continue
    cp "$package" "$out/"
    runtime=()
    [ ! -f "$build/runtime-packages.txt" ] || runtime=("$build/runtime-packages.txt")
    python3 "$top/packaging/describe.py" sbom "$package" "$version" "${runtime[@]}" \
      >"$out/$(basename "$package").cdx.json"
    packages+=("$out/$(basename "$package")")
  done
done
[ ${#packages[@]} -eq 4 ] || fail "made ${#packages[@]} packages, not 4"

python3 "$top/packaging/describe.py" buildinfo "$version" "${packages[@]}" \
  >"$out/linearsearch-$version.buildinfo"

cp "$work/source/RELEASE-NOTES.md" "$out/"

(cd "$out" && find . -maxdepth 1 -type f -printf '%f\n' | sort | xargs sha256sum >"$work/SHA256SUMS")
mv "$work/SHA256SUMS" "$out/SHA256SUMS"
echo "release.sh: linearsearch $version is in $out:"
(cd "$out" && ls -l)
