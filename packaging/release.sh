#!/usr/bin/env bash
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Makes a release: every package, checked, with what a downloader needs to
# verify it. Every release and every CI run make it so.
#
#   packaging/release.sh VERSION OUTDIR           releases the commit checked out
#   packaging/release.sh VERSION OUTDIR ARCHIVE   releases the source archive ARCHIVE
#
# VERSION must be the version the source carries (cmake/Changelog.cmake):
# X.Y.Z, the version in project() with its dated entry in CHANGELOG.md and
# nothing under "## Unreleased", or between releases the development
# version X.Y.Z~dev. A checkout with uncommitted changes to tracked files is
# refused: the input is a commit. OUTDIR, new or empty, receives at the end
# and all at once:
#
#   linearsearch-VERSION.tar.gz           the source archive
#   linearsearch-VERSION-Linux.tar.gz     the self-contained Linux program
#   linearsearch_VERSION_<arch>.deb       the Debian package
#   linearsearch-VERSION-win32.zip        the Windows program
#   <package>.cdx.json                    each package's bill of materials
#   linearsearch-VERSION.buildinfo        the build's environment: every Debian
#                                         package installed, at its version
#   RELEASE-NOTES.md                      the version's changes
#   SHA256SUMS                            the checksums of all the others
#
# The source archive is the commit, written by git archive and gzip -n;
# the notes, the .buildinfo and the bills of materials name the commit,
# which git archive records in it. The archive is unpacked in a folder of
# the release's own, where the windows-x86, release and debian workflows
# build and test the programs side by side; each build is installed, and
# each install is packed once, by GNU tar, Info-ZIP's zip without extra
# fields and dpkg-deb: entries sorted by name, owned by 0:0, directories
# 0755, files 0644 or 0755, dated from the version's entry. Then
# packaging/packages.sh checks every package. So a developer's build
# folders are never used, and what is released is what the source archive
# builds; given that archive, a release makes the same packages again.
#
# The release's bytes depend on its commit alone: it runs in an environment
# that it sets itself, whatever the caller's holds (compiler flags, gzip's,
# tar's and zip's options, SOURCE_DATE_EPOCH, the locale, the time zone),
# and only TMPDIR, where it works, is taken from it. A TMPDIR whose path
# cannot work is refused before any build. The tools it needs are those
# that packaging/install-build-packages.sh installs.

set -euo pipefail

# The environment, set anew: the caller's TMPDIR is all that passes.
if [ "${LINEARSEARCH_RELEASE_TMPDIR+set}" != set ]; then
  exec env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LINEARSEARCH_RELEASE_TMPDIR="${TMPDIR:-/tmp}" \
    bash "$0" "$@"
fi
caller_tmp=$LINEARSEARCH_RELEASE_TMPDIR
unset LINEARSEARCH_RELEASE_TMPDIR
export LC_ALL=C.UTF-8 TZ=UTC

fail() {
  echo "release.sh: $*" >&2
  exit 1
}

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: packaging/release.sh VERSION OUTDIR [ARCHIVE]" >&2
  exit 2
fi
version=$1
out=$2
archive=${3-}
top=$(cd "$(dirname "$0")/.." && pwd -P)
name=linearsearch-$version

if ! missing=$(bash "$top/packaging/install-build-packages.sh" --check); then
  fail "the release needs these Debian packages, which packaging/install-build-packages.sh installs (as root): ${missing//$'\n'/ }"
fi

# The builds and the tests run under TMPDIR, and there the build tools
# cannot work in a folder whose path holds one of these characters, nor
# wine, which runs the Windows program in it, with the ones that a Windows
# path cannot hold.
case $caller_tmp in
/*) ;;
*) fail "TMPDIR is not an absolute path: $caller_tmp" ;;
esac
for character in '$' "\\" ';' $'\n' $'\t' '"' '*' '?' '<' '>' '|' ':'; do
  [[ $caller_tmp != *"$character"* ]] ||
    fail "TMPDIR's path holds the character ${character@Q}, with which the release cannot build and test: $caller_tmp"
done

if [ -n "$archive" ]; then
  [ -f "$archive" ] || fail "$archive is not a source archive"
  archive=$(cd "$(dirname "$archive")" && pwd)/$(basename "$archive")
else
  # The checkout may belong to another user than the caller, as in a CI
  # container: git is told that it is safe.
  git=(git -C "$top" -c "safe.directory=$top" -c core.quotePath=false)
  "${git[@]}" rev-parse --verify --quiet HEAD >/dev/null ||
    fail "$top is no git checkout with a commit: release its source archive with packaging/release.sh VERSION OUTDIR ARCHIVE"
  changed=$("${git[@]}" status --porcelain --untracked-files=no | cut -c4-)
  [ -z "$changed" ] ||
    fail "these tracked files have uncommitted changes, which a release of the commit would leave out; commit them first: ${changed//$'\n'/ }"
fi

[[ $out == /* ]] || out=$PWD/$out
[ ! -e "$out" ] || [ -d "$out" ] || fail "$out is not a folder"
[ ! -d "$out" ] || [ -z "$(ls -A "$out")" ] || fail "$out is not empty"

# The release works in a folder of its own, which goes when it ends, however
# it ends. Whatever its tools write to a temporary folder goes there too,
# wine's servers and lintian's files among them. Each step runs in a
# session of its own, which the terminal can neither stop nor signal: a
# signal reaches the release, which ends every step's process group, the
# delivery into OUTDIR among them, which then takes back what it put there,
# and every wine server of the work folder. Signals do not interrupt that
# clean-up.
work=$(TMPDIR=$caller_tmp mktemp -d) || fail "cannot make a folder in TMPDIR, $caller_tmp"
steps=()
cleanup() {
  trap '' INT TERM HUP
  local pid prefix
  for pid in "${steps[@]}"; do
    kill -TERM -- "-$pid" 2>/dev/null || :
    wait "$pid" 2>/dev/null || :
  done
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
export HOME=$work/home TMPDIR=$work/tmp
mkdir "$HOME" "$TMPDIR" "$work/dist" "$work/stage"
# No step depends on the caller's folder, which another user of the
# release's steps may not enter, and which wine may not take as a Windows
# path.
cd "$work"

# Starts a step; its output goes to the file $1, or with - to the release's.
start() {
  local log=$1
  shift
  if [ "$log" = - ]; then
    setsid "$@" </dev/null &
  else
    setsid "$@" </dev/null >"$log" 2>&1 &
  fi
  steps+=("$!")
}

# Waits for every step started, and fails if any failed.
finish() {
  local pid failed=0
  for pid in "${steps[@]}"; do
    wait "$pid" || failed=1
  done
  steps=()
  [ $failed -eq 0 ]
}

# Runs one step to its end.
step() {
  start - "$@"
  finish
}

echo "== the source archive"
if [ -n "$archive" ]; then
  cp "$archive" "$work/dist/$name.tar.gz"
  gzip -dc "$archive" >"$work/source.tar" || fail "$archive is not a gzipped tar archive"
else
  step "${git[@]}" -c tar.umask=022 archive --format=tar --prefix="$name/" -o "$work/source.tar" HEAD
  gzip -9n <"$work/source.tar" >"$work/dist/$name.tar.gz"
fi
commit=$(git get-tar-commit-id <"$work/source.tar") ||
  fail "the source archive names no commit: git archive did not write it"
echo "commit $commit"
# Unpacked with the time of unpacking, so that no file is dated after the
# clock, whatever the commit's date.
tar -xmf "$work/source.tar" -C "$work"
tree=$work/$name
[ -f "$tree/CMakeLists.txt" ] || fail "the source archive holds no folder $name with the source"

cmake -S "$tree" -B "$work/source" -DBUILD_TESTING=OFF >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log" >&2; fail "the source does not configure"; }
carried=$(bash "$top/packaging/version.sh" "$work/source")
if [ "$version" != "$carried" ]; then
  if [ "$carried" = "$version~dev" ]; then
    fail "CHANGELOG.md holds changes under \"## Unreleased\", and a release holds every change since the last one: head them \"## $version - YYYY-MM-DD\" first"
  fi
  fail "version $version is not the version the source carries, $carried (project() in CMakeLists.txt, and CHANGELOG.md)"
fi
epoch=$(bash "$top/packaging/version.sh" --epoch "$work/source")

echo "== the windows-x86, release and debian workflows, side by side"
presets=(windows-x86 release debian)
for preset in "${presets[@]}"; do
  start "$work/$preset.log" cmake -E chdir "$tree" cmake --workflow --preset "$preset"
done
finish || status=$?
for preset in "${presets[@]}"; do
  echo "== the $preset workflow"
  cat "$work/$preset.log"
done
[ "${status-0}" -eq 0 ] || fail "a workflow failed"

echo "== the packages"
# The strip of the Windows program writes SOURCE_DATE_EPOCH into its header,
# and dpkg-deb dates the .deb's members with it.
export SOURCE_DATE_EPOCH=$epoch
stage=$work/stage
step cmake --install "$tree/build/release" --prefix "$stage/$name-Linux" --strip
step cmake --install "$tree/build/windows-x86" --prefix "$stage/$name-win32" --strip
step env DESTDIR="$stage/deb" cmake --install "$tree/build/debian" --prefix /usr --strip
chmod -R u+w,go-w,a+rX "$stage"
find "$stage" -exec touch -h -d "@$epoch" {} +
tar --sort=name --format=gnu --owner=0 --group=0 --numeric-owner -C "$stage" -cf "$work/linux.tar" "$name-Linux"
gzip -9n <"$work/linux.tar" >"$work/dist/$name-Linux.tar.gz"
(cd "$stage" && find "$name-win32" | sort | zip -X -9 -q -@ "$work/dist/$name-win32.zip")
step dpkg-deb --root-owner-group -Zgzip -z9 --build "$stage/deb" "$work/dist"

describe=(python3 "$tree/packaging/describe.py")
packages=()
for package in "$work/dist"/*; do
  runtime=()
  case $package in
  *-Linux.tar.gz) runtime=("$tree/build/release/runtime-packages.txt") ;;
  *-win32.zip) runtime=("$tree/build/windows-x86/runtime-packages.txt") ;;
  esac
  "${describe[@]}" sbom "$package" "$version" "$commit" "${runtime[@]}" >"$package.cdx.json"
  packages+=("$package")
done
[ ${#packages[@]} -eq 4 ] || fail "made ${#packages[@]} packages, not 4"
step bash "$tree/packaging/packages.sh" "$version" "$work/dist" "$tree/build"
"${describe[@]}" buildinfo "$version" "$commit" "${packages[@]}" >"$work/dist/$name.buildinfo"
{
  cat "$work/source/RELEASE-NOTES.md"
  printf '\nMade from commit %s.\n' "$commit"
} >"$work/dist/RELEASE-NOTES.md"

step bash "$tree/packaging/deliver.sh" "$work/dist" "$out"
echo "release.sh: linearsearch $version, from commit $commit, is in $out:"
(cd "$out" && ls -l)
