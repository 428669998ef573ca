#!/usr/bin/env bash
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Makes a release of the commit checked out, or of its source archive:
#
#   packaging/release.sh VERSION OUTDIR [ARCHIVE]
#   packaging/release.sh --rebuild VERSION OUTDIR ARCHIVE
#                              the same bytes again, without tests or checks
#
# 1. Starts itself again under env -i; refuses a TMPDIR that path-check.sh
#    refuses, an OUTDIR that is not empty, and a checkout with changes.
# 2. Makes the source archive with git archive from the checkout's objects,
#    or takes ARCHIVE, which must be git archive's of its commit where the
#    checkout holds that commit. It reads the archive's members, then
#    unpacks it and hands the rest to the archive's own release.sh, so
#    that every later step runs the commit's scripts, whatever the
#    checkout holds by then.
# 3. That reads the version, notes and date from the archive's tree, and
#    runs the windows-x86, release and debian workflows side by side in it.
# 4. Installs and packs each build (tar.gz, .deb, ZIP), every entry dated
#    from the version's entry; describe.py writes the bills of materials
#    and the .buildinfo, and tests/release/packages.sh checks the packages.
# 5. deliver.sh puts them, the notes and SHA256SUMS into OUTDIR with one
#    rename.
#
# Bash reads the whole script before it runs any of it (main, at the end),
# so an edit to it while it runs changes nothing.

main() {
set -euo pipefail

# The environment, set anew, with the caller's TMPDIR as an argument; the
# environment itself tells whether that was done, not a variable.
environment=(PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8 TZ=UTC)
if [ "$(env -0 | tr '\0\n' '\n ' | grep -vE '^(PWD|OLDPWD|SHLVL|_)=' | sort)" != \
  "$(printf '%s\n' "${environment[@]}" | sort)" ] || [ "${1-}" != --tmpdir ]; then
  exec env -i "${environment[@]}" bash "$0" --tmpdir "${TMPDIR:-/tmp}" "$@"
fi
caller_tmp=$2
shift 2
# --unpacked WORK: this is the archive's own release.sh, in its caller's WORK.
unpacked=
[ "${1-}" != --unpacked ] || { unpacked=$2; shift 2; }

fail() {
  echo "release.sh: $*" >&2
  exit 1
}

rebuild=
[ "${1-}" != --rebuild ] || { rebuild=1; shift; }
if [ $# -lt 2 ] || [ $# -gt 3 ] || { [ -n "$rebuild" ] && [ $# -ne 3 ]; }; then
  echo "usage: packaging/release.sh [--rebuild] VERSION OUTDIR [ARCHIVE]" >&2
  exit 2
fi
version=$1 out=$2 archive=${3-}
top=$(cd "$(dirname "$0")/.." && pwd -P)
# shellcheck source=/dev/null # packaging/folder.sh, shellchecked on its own
. "$top/packaging/folder.sh"
name=linearsearch-$version
pids=()
# A step runs in a session of its own, which the terminal cannot signal, so
# that a signal reaches the release at once.
start() {
  setsid "$@" </dev/null &
  pids+=("$!")
}
step() {
  start "$@"
  wait "$!"
}
for signal in INT TERM HUP; do
  # shellcheck disable=SC2064 # the signal's number, now
  trap "echo 'release.sh: interrupted' >&2; exit $((128 + $(kill -l "$signal")))" "$signal"
done
if [ -n "$unpacked" ]; then
  work=$unpacked
  # The work folder is the caller's to remove.
  trap 'stop_steps' EXIT
  release_unpacked
  return
fi

bash "$top/packaging/path-check.sh" "$caller_tmp" "release.sh: TMPDIR" || exit 1
[[ $out == /* ]] || out=$PWD/$out
[ ! -L "$out" ] || fail "$out is a symbolic link: OUTDIR, made by a rename, must be a folder or absent"
[ ! -e "$out" ] || { [ -d "$out" ] && [ -z "$(ls -A "$out")" ]; } || fail "$out is not an empty folder"
[ -w "$(dirname "$out")" ] || fail "$(dirname "$out"), where OUTDIR is made, cannot be written"

# git with no setting but the release's own; the checkout may belong to
# another user, as in a CI container.
export GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null GIT_NO_REPLACE_OBJECTS=1
export GIT_CONFIG_COUNT=1 GIT_CONFIG_KEY_0=safe.directory GIT_CONFIG_VALUE_0=$top
checkout=
if [ -e "$top/.git" ]; then
  commit=$(git -C "$top" rev-parse --verify --quiet 'HEAD^{commit}') ||
    fail "$top is a git checkout without a commit"
  checkout=$top
elif [ -z "$archive" ]; then
  fail "$top is no git checkout: release its source archive with packaging/release.sh VERSION OUTDIR ARCHIVE"
fi
if [ -z "$archive" ]; then
  bash "$top/packaging/committed.sh" "$top" release.sh || exit 1
else
  [ -f "$archive" ] || fail "$archive is not a source archive"
  archive=$(cd "$(dirname "$archive")" && pwd)/$(basename "$archive")
fi
# A rebuild, which may have no checkout to compare the archive with, reads
# nothing of it before the release's SHA256SUMS beside it vouches for it;
# then it names the build packages that differ from the release's
# .buildinfo, the first suspects where a file then differs.
differing=
if [ -n "$rebuild" ]; then
  released=$(dirname "$archive")
  sums=$released/SHA256SUMS
  [ -f "$sums" ] || fail "no SHA256SUMS beside $archive, which a rebuild checks it against first"
  vouched=$(awk -v file="$(basename "$archive")" '$2 == file || $2 == "*" file { print $1 }' "$sums")
  [ -n "$vouched" ] || fail "$sums gives no checksum of $(basename "$archive")"
  [ "$(sha256sum <"$archive" | cut -d ' ' -f 1)" = "$vouched" ] ||
    fail "$archive is not the archive whose checksum $sums gives"
  if [ -f "$released/$name.buildinfo" ]; then
    differing=$(bash "$top/packaging/buildinfo-versions.sh" "$released/$name.buildinfo") || exit 1
    if [ -n "$differing" ]; then
      echo "release.sh: build packages at other versions than the release's $name.buildinfo (there, here):"
      echo "$differing"
    else
      echo "release.sh: every build package is at the version of the release's $name.buildinfo"
    fi
  else
    echo "release.sh: no $name.buildinfo beside the archive, with which to compare the build packages"
  fi
fi

# The work folder, every tool's TMPDIR too, goes once every step has ended.
work=""
# A folder that a step left read-only is made writable first.
trap 'stop_steps; [ -z "$work" ] || { chmod -R u+rwX "$work" 2>/dev/null; rm -rf "$work"; }' EXIT
new_folder work "$caller_tmp" linearsearch-release || fail "cannot make a folder in TMPDIR, $caller_tmp"
mkdir "$work/dist"
cd "$work"

echo "== the source archive"
# A repository of the release's own that reads the checkout's objects, every
# commit of it under any ref or none, with none of its settings.
if [ -n "$checkout" ]; then
  objects=$(git -C "$top" rev-parse --path-format=absolute --git-common-dir)/objects
  git init --quiet --bare "$work/repository"
  printf '%s\n' "$objects" >"$work/repository/objects/info/alternates"
  # The blobs as committed: this overrides the tree's own attributes, which
  # could leave a file out or fill in what varies with the clone.
  echo '* -export-subst -export-ignore -text -ident -filter -working-tree-encoding' \
    >"$work/repository/info/attributes"
fi
written() { fail "cannot write $1 in TMPDIR, $caller_tmp"; }
if [ -z "$archive" ]; then
  git -C "$work/repository" -c tar.umask=022 archive --format=tar --prefix="$name/" -o "$work/source.tar" "$commit" ||
    written "the source archive"
  gzip -9n <"$work/source.tar" >"$work/dist/$name.tar.gz" || written "the source archive"
else
  gzip -t "$archive" 2>/dev/null || fail "$archive is not a gzipped tar archive"
  cp "$archive" "$work/dist/$name.tar.gz" || written "a copy of $archive"
  gzip -dc "$archive" >"$work/source.tar" || written "$archive unpacked"
fi
# Its members, read and written from one parse, so that what is checked is
# what is unpacked: each a file or a folder, as every package holds, once,
# under $name/, in one spelling whatever its case or Unicode form, with no
# line break or backslash, which sha256sum escapes, in a POSIX header,
# which every tar reads alike, and 64 MiB in all at most; then each is
# written under the work folder. Python runs isolated from every site
# folder, as nothing but its standard library is needed.
python3 -I -S - "$work/source.tar" "$name" "$work" <<'EOF' || exit 1
import os, sys, tarfile, unicodedata
archive, name, work = sys.argv[1:]
seen = set()
total = 0
members = []
with open(archive, "rb") as raw, tarfile.open(archive) as tar:
    for member in tar:
        path = member.name
        parts = path.rstrip("/").split("/")
        spelling = unicodedata.normalize("NFC", path.rstrip("/")).casefold()
        raw.seek(member.offset + 257)
        total += member.size
        if not (member.isfile() or member.isdir()):
            problem = "is neither a file nor a folder"
        elif raw.read(8) != b"ustar\x0000":
            problem = "has no POSIX ustar header, which tar readers may read apart"
        elif "\n" in path or "\\" in path:
            problem = "is a name with a line break or a backslash"
        elif parts[0] != name or any(part in ("", ".", "..") for part in parts):
            problem = f"stands outside the folder {name}/, or is spelt with // . or .."
        elif spelling in seen:
            problem = "is a second member of that name, or of that name in another case or Unicode form"
        elif total > 64 << 20:
            problem = "takes the archive past 64 MiB unpacked"
        else:
            seen.add(spelling)
            members.append(member)
            continue
        sys.exit(f"release.sh: the source archive's member {path!r} {problem}")
    try:
        for member in members:
            target = os.path.join(work, member.name)
            if member.isdir():
                os.makedirs(target, 0o755, exist_ok=True)
                continue
            os.makedirs(os.path.dirname(target), 0o755, exist_ok=True)
            mode = 0o755 if member.mode & 0o100 else 0o644
            flags = os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW
            with os.fdopen(os.open(target, flags, mode), "wb") as written, tar.extractfile(member) as data:
                while block := data.read(1 << 16):
                    written.write(block)
    except OSError as error:
        sys.exit(f"release.sh: cannot write the source archive unpacked in TMPDIR: {error}")
EOF
if [ -n "$archive" ]; then
  commit=$(tar_commit) || fail "the source archive names no commit"
  if [ -n "$checkout" ] && git -C "$work/repository" cat-file -e "$commit^{commit}" 2>/dev/null; then
    git -C "$work/repository" -c tar.umask=022 archive --format=tar --prefix="$name/" "$commit" |
      cmp -s - "$work/source.tar" || fail "the source archive is not, byte for byte, git archive of commit $commit"
    # What is published is what was compared: the bytes of gzip -9n too.
    if ! difference=$(gzip -9n <"$work/source.tar" | cmp - "$archive" 2>&1); then
      fail "the source archive holds git archive of commit $commit, but not as gzip -9n compresses it, byte for byte (${difference#- })"
    fi
    echo "the source archive is git archive of commit $commit, as gzip -9n compresses it"
  else
    echo "no checkout here holds commit $commit: the source archive is taken as it is"
  fi
fi
echo "commit $commit"
[ -f "$work/$name/packaging/release.sh" ] || fail "the source archive holds no $name/packaging/release.sh"
step env -i "${environment[@]}" bash "$work/$name/packaging/release.sh" --tmpdir "$caller_tmp" \
  --unpacked "$work" ${rebuild:+--rebuild} "$version" "$out" "$work/dist/$name.tar.gz"
# What the rebuild made that differs from the release's SHA256SUMS (the
# caller compares; this names the suspects).
if [ -n "$rebuild" ]; then
  differ=$(cd "$out" && grep -v '[.]buildinfo$' "$sums" | sha256sum -c 2>/dev/null | sed -n 's/: FAILED.*//p') || :
  suspects="every build package is at the version of the release's .buildinfo"
  [ -z "$differing" ] || suspects="the first suspects are the build packages above, at other versions here"
  [ -z "$differ" ] || echo "release.sh: rebuilt, these differ from the release's SHA256SUMS: ${differ//$'\n'/, }; $suspects"
fi
}

# The commit that the source archive names. git 2.39 finds none where the
# folder it runs in has a path of more than 128 characters, as $work may.
tar_commit() {
  (cd / && git get-tar-commit-id) <"$work/source.tar"
}

# Ends every step still running, and every wine server of the work folder.
# shellcheck disable=SC2317 # the traps call it
stop_steps() {
  trap '' INT TERM HUP
  local pid
  for pid in "${pids[@]}"; do kill -TERM -- "-$pid" 2>/dev/null || :; done
  wait
  [ -n "$work" ] && [ -d "$work" ] || return 0
  # Not find -exec, which would replace a {} in the path of wine.sh.
  local prefix
  find "$work" -type d -name wineprefix -prune -print0 2>/dev/null | while IFS= read -r -d '' prefix; do
    sh "$work/$name/tests/wine.sh" --stop "$prefix" wineserver 2>/dev/null || :
  done || :
}

# The rest, run by the archive's own release.sh, the archive in $work/dist.
release_unpacked() {
tree=$work/$name
[ "$tree" = "$top" ] || fail "--unpacked is for the release.sh of the archive unpacked in $work alone"
what=release check=--check installs=packaging/install-build-packages.sh
[ -z "$rebuild" ] || { what=rebuild check=--check-rebuild installs+=" --rebuild"; }
missing=$(bash "$top/packaging/install-build-packages.sh" "$check") ||
  fail "the $what needs these Debian packages, which $installs installs (as root): ${missing//$'\n'/ }"
commit=$(tar_commit) || fail "the source archive names no commit"
export HOME=$work/home TMPDIR=$work/tmp
mkdir "$HOME" "$TMPDIR" "$work/stage"
# No step depends on the caller's folder, which wine may not take.
cd "$work"

cmake -S "$tree" -B "$work/source" -DBUILD_TESTING=OFF >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log" >&2; fail "the source does not configure"; }
carried=$(bash "$top/packaging/version.sh" "$work/source")
if [ "$carried" = "$version~dev" ]; then
  [ -s "$work/source/RELEASE-NOTES.md" ] ||
    fail "the source carries $carried, the development version of $version, with no change under \"## Unreleased\" in CHANGELOG.md yet: a release of $version needs its heading \"## $version - YYYY-MM-DD\" first"
  fail "CHANGELOG.md holds changes under \"## Unreleased\", and a release holds every change since the last: head them \"## $version - YYYY-MM-DD\" first"
fi
[ "$version" = "$carried" ] ||
  fail "version $version is not the version the source carries, $carried (project() in CMakeLists.txt, and CHANGELOG.md)"
epoch=$(bash "$top/packaging/version.sh" --epoch "$work/source")

# A rebuild, whose point is the bytes, builds the programs alone.
echo "== the windows-x86, release and debian workflows, side by side${rebuild:+, but for their tests}"
presets=(windows-x86 release debian)
for preset in "${presets[@]}"; do
  if [ -n "$rebuild" ]; then
    # The presets' variables for the tests go unused, which is no fault.
    # shellcheck disable=SC2016 # for sh -c to expand
    start sh -c 'cd "$1" && cmake --preset "$2" -DBUILD_TESTING=OFF --no-warn-unused-cli && cmake --build --preset "$2"' sh "$tree" "$preset" \
      >"$work/$preset.log" 2>&1
  else
    start cmake -E chdir "$tree" cmake --workflow --preset "$preset" >"$work/$preset.log" 2>&1
  fi
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
for preset in "${presets[@]}"; do
  echo "== the $preset workflow"
  cat "$work/$preset.log"
done
[ $failed -eq 0 ] || fail "a workflow failed"
# The release has every test's tools: none of its suites' tests may skip.
if [ -z "$rebuild" ]; then
  builds=()
  for preset in "${presets[@]}"; do builds+=("$tree/build/$preset"); done
  python3 -I -S "$tree/tests/no-skips.py" "${builds[@]}" || fail "a workflow's test did not run"
fi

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
deb=linearsearch_${version}_$(dpkg --print-architecture).deb
step dpkg-deb --root-owner-group -Zgzip -z9 --build "$stage/deb" "$work/dist/$deb"

packages=("$name.tar.gz" "$name-Linux.tar.gz:$tree/build/release/runtime-packages.txt" "$deb"
  "$name-win32.zip:$tree/build/windows-x86/runtime-packages.txt")
files=()
for package in "${packages[@]}"; do
  file=$work/dist/${package%%:*}
  runtime=()
  [[ $package != *:* ]] || runtime=("${package#*:}")
  python3 -I -S "$tree/packaging/describe.py" sbom "$file" "$version" "$commit" "${runtime[@]}" >"$file.cdx.json"
  files+=("$file")
done
# The .buildinfo: the rebuild's packages, which make these bytes, as
# installed here.
build_packages=$(bash "$tree/packaging/install-build-packages.sh" --list | sed -n 's/^rebuild: //p')
python3 -I -S "$tree/packaging/describe.py" buildinfo "$version" "${build_packages// /, }" "${files[@]}" \
  >"$work/dist/$name.buildinfo"
[ -n "$rebuild" ] || step bash "$tree/tests/release/packages.sh" "$version" "$work/dist" "$tree/build"
{
  cat "$work/source/RELEASE-NOTES.md"
  printf '\nMade from commit %s.\n' "$commit"
} >"$work/dist/RELEASE-NOTES.md"

step bash "$top/packaging/deliver.sh" "$work/dist" "$out"
echo "release.sh: linearsearch $version, from commit $commit, is in $out:"
ls -l "$out"
}

main "$@"
exit
