#!/usr/bin/env bash
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Checks, in seconds, what packaging/release.sh refuses before any build,
# and that a delivery into OUTDIR is whole or nothing. A refusal must end
# with status 1 within REFUSED_SECONDS, which no build fits in, leave no
# OUTDIR and nothing in its TMPDIR, and name what it refuses:
#
#   - a change to a tracked file, unstaged, and another one staged;
#   - a TMPDIR that is not absolute, one whose path holds a character that
#     the builds are not shown to work with, each of this script's own
#     list tried, and one longer than path-check.sh allows;
#   - an OUTDIR that is not empty, and one that is a symbolic link to an
#     empty folder or to nothing;
#   - the release of X.Y.Z while "## Unreleased" in CHANGELOG.md holds
#     items, which it would leave out, and, in a development version,
#     while it holds none yet;
#   - a source archive that is not git archive's of the commit it names,
#     where only a tag holds that commit;
#   - a source archive with a member twice, another program after the real
#     one and before it, with a member outside its folder, as one that
#     would overwrite the release's copy of the archive, a member spelt
#     with .., and an absolute one, each refused naming the member before
#     anything is unpacked;
#   - a source archive with a member in a GNU header with a ustar prefix,
#     which GNU tar and Python read apart, a member whose name differs from
#     another's in case alone, two in Unicode form alone, and one that takes
#     it past 64 MiB unpacked;
#   - the genuine tar compressed otherwise than gzip -9n: with a comment
#     in its header, zeros after its stream, a second empty stream, at
#     another level, with a name and a date in its header;
#   - a rebuild of an archive with no SHA256SUMS beside it, and of one that
#     the SHA256SUMS beside it does not vouch for;
#   - a source archive that cannot be unpacked in a TMPDIR too small for
#     it (as root, which can mount one), refused as a failure to write;
#   - a commit that holds a symbolic link;
#   - in a clone with a replace ref on the program's blob, the program's
#     export-ignore in .git/info/attributes and a smudge filter for *.cpp
#     in .git/config, a version other than the source's: the archive the
#     release makes there must be the commit's tree, and its version the
#     commit's, so the refusal names the commit's version;
#   - a release whose checkout's later scripts are edited, marked
#     skip-worktree or assume-unchanged so that git status does not see
#     it: the release runs the archive's own, and refuses the version;
#   - a commit with a file marked export-subst, and as ARCHIVE the clone's
#     git archive of it, which fills the file in: the release's own keeps
#     the committed bytes, as an archive made with the attributes
#     overridden shows, which passes the comparison;
#   - a commit with a name that holds a line break;
#   - a delivery into a file system too small for it, which must leave
#     nothing behind (as root, which can mount one), and a second delivery
#     into the same OUTDIR, which must leave the first whole.
#
#   tests/release/refusals.sh VERSION      the version the checkout carries

set -euo pipefail

here=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=/dev/null # packaging/folder.sh, shellchecked on its own
. "$here/packaging/folder.sh"
[ $# -eq 1 ] || { echo "usage: tests/release/refusals.sh VERSION" >&2; exit 2; }
version=$1
REFUSED_SECONDS=30

work=""
cleanup() {
  [ -n "$work" ] || return 0
  ! mountpoint -q "$work/small" || umount "$work/small"
  ! mountpoint -q "$work/cramped" || umount "$work/cramped"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
new_folder work "${TMPDIR:-/tmp}" refusals
mkdir "$work/tmp"

failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# Runs the release with the arguments given, in the clone, and checks that
# it is refused as it must be, naming $1.
refused() {
  local named=$1 status=0 started=$SECONDS
  shift
  local tmp=${TMPDIR_OF_RELEASE:-$work/tmp}
  (cd "$work/clone" && TMPDIR=$tmp timeout 600 "$@") >"$work/log" 2>&1 || status=$?
  # A TMPDIR refused must be left as it was: empty, or absent.
  [[ $tmp == /* ]] || tmp=$work/clone/$tmp
  if [ $status -ne 1 ] || [ $((SECONDS - started)) -gt $REFUSED_SECONDS ] ||
    ! grep -qF -- "$named" "$work/log" || [ -e "$work/out" ] || [ -n "$(ls -A "$work/tmp")" ] ||
    { [ -e "$tmp" ] && [ -n "$(ls -A "$tmp")" ]; }; then
    cat "$work/log"
    fail "not refused within $REFUSED_SECONDS seconds with status 1, naming \"$named\", and nothing left: $*"
  else
    echo "refused: $(tail -n 1 "$work/log")"
  fi
  rm -rf "$work/out" "$work/tmp"/*
}

bash "$here/packaging/clone.sh" "$here" "$work/clone"
git=(git -C "$work/clone" -c user.name=refusals.sh -c user.email=refusals@linearsearch.invalid)
release=(packaging/release.sh "$version" "$work/out")

echo "// a change" >>"$work/clone/src/linearsearch.cpp"
refused "src/linearsearch.cpp" "${release[@]}"
"${git[@]}" add src/linearsearch.cpp
refused "src/linearsearch.cpp" "${release[@]}"
"${git[@]}" reset --quiet --hard

TMPDIR_OF_RELEASE=relative refused "not an absolute path" "${release[@]}"
[ ! -e "$work/clone/relative" ] || fail "a release made the relative TMPDIR it refused"
# The characters that the builds are not shown to work with: every
# printable ASCII one but letters, digits and / . _ + , = @ % ^ ! & { } ~ -
# and the blank, and some others.
characters=('"' '#' '$' "'" '(' ')' '*' ':' ';' '<' '>' '?' '[' "\\" ']' '`' '|' $'\t' $'\n' $'\r' $'\x7f')
for character in "${characters[@]}"; do
  mkdir "$work/tmp$character"
  TMPDIR_OF_RELEASE="$work/tmp$character" refused "the character ${character@Q}" "${release[@]}"
  rm -rf "${work:?}/tmp$character"
done
mkdir "$work/tmpé"
TMPDIR_OF_RELEASE="$work/tmpé" refused "the character \$'\\303'" "${release[@]}"
rm -rf "${work:?}/tmpé"
long=$work/$(printf 'x%.0s' {1..128})
mkdir "$long"
TMPDIR_OF_RELEASE=$long refused "the path is ${#long} characters long" "${release[@]}"
rm -rf "$long"

mkdir "$work/full"
touch "$work/full/notes"
refused "$work/full is not an empty folder" packaging/release.sh "$version" "$work/full"
mkdir "$work/empty"
ln -s "$work/empty" "$work/link"
ln -s "$work/nowhere" "$work/dangling"
for link in link dangling; do
  refused "$work/$link is a symbolic link" packaging/release.sh "$version" "$work/$link"
done
{ [ -z "$(ls -A "$work/empty")" ] && [ ! -e "$work/nowhere" ]; } || fail "a release into a link wrote through it"

# Source archives that name the commit but hold another program, after
# the real one and before it, where tar --skip-old-files takes it.
git -C "$work/clone" archive --prefix="linearsearch-$version/" -o "$work/source.tar" HEAD
mkdir "$work/other"
tar -xf "$work/source.tar" -C "$work/other"
echo "// another program" >>"$work/other/linearsearch-$version/src/linearsearch.cpp"
cp "$work/source.tar" "$work/after.tar"
tar -rf "$work/after.tar" -C "$work/other" "linearsearch-$version/src/linearsearch.cpp"
python3 - "$work/source.tar" "$work/other" "$work/before.tar" "linearsearch-$version/src/linearsearch.cpp" <<'PYTHON'
import sys, tarfile
source, other, before, program = sys.argv[1:]
with tarfile.open(source) as real, tarfile.open(before, "w", format=tarfile.PAX_FORMAT,
                                                pax_headers=real.pax_headers) as spoilt:
    spoilt.add(f"{other}/{program}", program)
    for member in real:
        spoilt.addfile(member, real.extractfile(member) if member.isfile() else None)
PYTHON
for spoilt in after before; do
  gzip -n "$work/$spoilt.tar"
  refused "member 'linearsearch-$version/src/linearsearch.cpp' is a second member of that name" \
    "${release[@]}" "$work/$spoilt.tar.gz"
done
# Members outside the folder, each after the real ones: one that unpacks
# over the release's own copy of the archive, one spelt with .., and an
# absolute one.
gzip -n <"$work/source.tar" >"$work/genuine.tar.gz"
for member in "dist/linearsearch-$version.tar.gz" "linearsearch-$version/../x" /tmp/x; do
  python3 - "$work/source.tar" "$work/genuine.tar.gz" "$member" "$work/outside.tar" <<'PYTHON'
import shutil, sys, tarfile
source, genuine, member, outside = sys.argv[1:]
shutil.copy(source, outside)
with tarfile.open(outside, "a") as tar, open(genuine, "rb") as data:
    info = tar.gettarinfo(genuine)
    info.name = member  # as given, where add() would drop a leading /
    tar.addfile(info, data)
PYTHON
  gzip -nf "$work/outside.tar"
  refused "member '$member' stands outside the folder linearsearch-$version/" "${release[@]}" "$work/outside.tar.gz"
done
# Members that the release's reader and GNU tar, or a checkout, would read
# apart, each after the real ones: a GNU header with a ustar prefix, which
# GNU tar leaves out and Python reads; a name in another case, and one in
# another Unicode form, of a member or of each other; and one that makes
# the archive 65 MiB unpacked.
python3 - "$work/source.tar" "$work" "linearsearch-$version" <<'PYTHON'
import io, shutil, sys, tarfile
source, work, top = sys.argv[1:]
def spoilt(name, members, format=tarfile.PAX_FORMAT):
    shutil.copy(source, f"{work}/{name}.tar")
    with tarfile.open(f"{work}/{name}.tar", "a", format=format) as tar:
        for member, data in members:
            info = tarfile.TarInfo(member)
            info.size = len(data)
            info.mode = 0o644
            tar.addfile(info, io.BytesIO(data))
gnu = tarfile.TarInfo("GNUPREFIX-OUTSIDE").tobuf(tarfile.GNU_FORMAT)
gnu = gnu[:345] + f"{top}/zz".encode().ljust(155, b"\0") + gnu[500:]
gnu = gnu[:148] + b" " * 8 + gnu[156:]
gnu = gnu[:148] + f"{sum(gnu):06o}\0 ".encode() + gnu[156:]
with tarfile.open(source) as tar:
    end = max(member.offset_data + member.size + -member.size % 512 for member in tar)
shutil.copy(source, f"{work}/gnu-prefix.tar")
with open(f"{work}/gnu-prefix.tar", "r+b") as tar:
    tar.seek(end)
    tar.write(gnu + b"\0" * 1024)
    tar.truncate()
spoilt("case", [(f"{top}/readme.md", b"another README\n")])
spoilt("unicode", [(f"{top}/caf\u00e9", b"NFC\n"), (f"{top}/cafe\u0301", b"NFD\n")])
spoilt("big", [(f"{top}/zeros", bytes(65 << 20))])
PYTHON
for spoilt in gnu-prefix:"member 'linearsearch-$version/zz/GNUPREFIX-OUTSIDE' has no POSIX ustar header" \
  case:"member 'linearsearch-$version/readme.md' is a second member of that name, or of that name in another case" \
  unicode:"is a second member of that name, or of that name in another case or Unicode form" \
  big:"member 'linearsearch-$version/zeros' takes the archive past 64 MiB unpacked"; do
  gzip -9n "$work/${spoilt%%:*}.tar"
  refused "${spoilt#*:}" "${release[@]}" "$work/${spoilt%%:*}.tar.gz"
done
# The genuine tar, gzipped otherwise than gzip -9n: what is published must
# be what was compared. A comment in the header, zeros after the stream, a
# second empty stream, another level, and a name and a date in the header.
git -C "$work/clone" -c tar.umask=022 archive --prefix="linearsearch-$version/" -o "$work/genuine.tar" HEAD
gzip -9n <"$work/genuine.tar" >"$work/nine.tar.gz"
python3 - "$work/genuine.tar" "$work/commented.tar.gz" <<'PYTHON'
import sys, zlib
data = open(sys.argv[1], "rb").read()
compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
body = compressor.compress(data) + compressor.flush()
trailer = zlib.crc32(data).to_bytes(4, "little") + (len(data) & 0xFFFFFFFF).to_bytes(4, "little")
open(sys.argv[2], "wb").write(b"\x1f\x8b\x08\x10\0\0\0\0\x02\x03" + b"any payload\0" + body + trailer)
PYTHON
{ cat "$work/nine.tar.gz"; head -c 4096 /dev/zero; } >"$work/zeros.tar.gz"
{ cat "$work/nine.tar.gz"; gzip -9n </dev/null; } >"$work/second.tar.gz"
gzip -1n <"$work/genuine.tar" >"$work/fast.tar.gz"
cp "$work/genuine.tar" "$work/named.tar"
touch -d 2001-02-03 "$work/named.tar"
gzip -9 "$work/named.tar"
for variant in commented zeros second fast named; do
  gzip -t "$work/$variant.tar.gz" 2>/dev/null || fail "the $variant archive is no gzip archive"
  refused "but not as gzip -9n compresses it, byte for byte" "${release[@]}" "$work/$variant.tar.gz"
done
# A rebuild reads nothing of an archive that the release's SHA256SUMS
# beside it does not vouch for, nor of one with no SHA256SUMS beside it.
mkdir "$work/vouched"
cp "$work/nine.tar.gz" "$work/vouched/linearsearch-$version.tar.gz"
refused "no SHA256SUMS beside $work/vouched/linearsearch-$version.tar.gz" \
  packaging/release.sh --rebuild "$version" "$work/out" "$work/vouched/linearsearch-$version.tar.gz"
echo "$(printf '0%.0s' {1..64})  linearsearch-$version.tar.gz" >"$work/vouched/SHA256SUMS"
refused "is not the archive whose checksum $work/vouched/SHA256SUMS gives" \
  packaging/release.sh --rebuild "$version" "$work/out" "$work/vouched/linearsearch-$version.tar.gz"
# A commit that only a tag holds, and its archive with another program: a
# change of the same length in the tar's bytes, which keeps it valid. The
# clone goes back to its branch, or to its commit where the checkout had
# none, as in a detached checkout of a tag.
back=$("${git[@]}" symbolic-ref --quiet --short HEAD || "${git[@]}" rev-parse HEAD)
"${git[@]}" checkout --quiet --detach
echo "// tagged" >>"$work/clone/src/linearsearch.cpp"
"${git[@]}" commit --quiet -am "Held by a tag alone"
"${git[@]}" tag tagged
git -C "$work/clone" archive --prefix="linearsearch-$version/" -o "$work/forged.tar" tagged
"${git[@]}" checkout --quiet "$back"
perl -pi -e 's{^// tagged$}{// forged}' "$work/forged.tar"
grep -q '^// forged$' "$work/forged.tar" || fail "the tagged archive was not forged"
gzip -nf "$work/forged.tar"
refused "the source archive is not, byte for byte, git archive of commit $(git -C "$work/clone" rev-parse tagged)" \
  "${release[@]}" "$work/forged.tar.gz"
"${git[@]}" tag -d tagged >/dev/null
# A TMPDIR with room for the archive but not for its unpacked tar.
if [ "$(id -u)" -eq 0 ]; then
  mkdir "$work/cramped"
  mount -t tmpfs -o size=400k tmpfs "$work/cramped"
  TMPDIR_OF_RELEASE=$work/cramped refused "release.sh: cannot write" "${release[@]}" "$work/genuine.tar.gz"
  umount "$work/cramped"
else
  echo "SKIP: a TMPDIR too small, which only root can mount"
fi

# A commit that holds a symbolic link, which no package can.
ln -s LICENSE "$work/clone/LINK"
"${git[@]}" add LINK
"${git[@]}" commit --quiet -m "A symbolic link"
refused "neither a file nor a folder" "${release[@]}"
"${git[@]}" reset --quiet --hard HEAD~

# The checkout's own git settings, which must not reach the archive.
blob=$(echo "// replaced" | git -C "$work/clone" hash-object -w --stdin)
git -C "$work/clone" replace "$(git -C "$work/clone" rev-parse HEAD:src/linearsearch.cpp)" "$blob"
echo "src/linearsearch.cpp export-ignore" >>"$work/clone/.git/info/attributes"
git -C "$work/clone" config filter.spoil.smudge "sed s/int32_t/int64_t/"
echo "*.cpp filter=spoil" >>"$work/clone/.git/info/attributes"
refused "version 0.0.0 is not the version the source carries, $version " packaging/release.sh 0.0.0 "$work/out"
git -C "$work/clone" replace -d "$(git -C "$work/clone" rev-parse HEAD:src/linearsearch.cpp)"
rm "$work/clone/.git/info/attributes"

# Once the archive is made, the release runs the commit's scripts, never
# the checkout's: edits that git status does not see, as the index marks
# the files, to scripts that the later steps run change nothing, and the
# release goes on to refuse the version alone.
for mark in skip-worktree assume-unchanged; do
  for script in install-build-packages.sh version.sh; do
    "${git[@]}" update-index --"$mark" "packaging/$script"
    # shellcheck disable=SC2016 # for the script to expand
    sed -i '2i echo "the checkout'"'"'s $0 ran" >\&2; exit 1' "$work/clone/packaging/$script"
  done
  refused "version 0.0.0 is not the version the source carries, $version " packaging/release.sh 0.0.0 "$work/out"
  for script in install-build-packages.sh version.sh; do
    "${git[@]}" update-index --no-"$mark" "packaging/$script"
    "${git[@]}" checkout --quiet -- "packaging/$script"
  done
done

# A file that the tree marks export-subst, which git archive in a clone
# fills with what varies with the clone, such as its branch names: the
# release's own archive keeps the committed bytes, so the clone's is not
# it, and one made with the tree's attributes overridden is, which the
# release then goes on to refuse for its version alone.
# shellcheck disable=SC2016 # git's placeholder, not the shell's
printf '%s\n' '$Format:%d$' >"$work/clone/doc/ref.dat"
echo "doc/ref.dat export-subst" >>"$work/clone/.gitattributes"
"${git[@]}" add doc/ref.dat .gitattributes
"${git[@]}" commit --quiet -m "An export-subst file"
git -C "$work/clone" archive --prefix="linearsearch-$version/" HEAD | gzip -n >"$work/filled.tar.gz"
tar -xOzf "$work/filled.tar.gz" "linearsearch-$version/doc/ref.dat" | grep -q HEAD ||
  fail "git archive in the clone did not fill doc/ref.dat in"
refused "the source archive is not, byte for byte, git archive of commit" "${release[@]}" "$work/filled.tar.gz"
echo '* -export-subst' >"$work/clone/.git/info/attributes"
git -C "$work/clone" -c tar.umask=022 archive --prefix="linearsearch-0.0.0/" HEAD | gzip -9n >"$work/kept.tar.gz"
rm "$work/clone/.git/info/attributes"
refused "version 0.0.0 is not the version the source carries" packaging/release.sh 0.0.0 "$work/out" "$work/kept.tar.gz"
"${git[@]}" reset --quiet --hard HEAD~

# A name with a line break, which sha256sum would escape in the list of a
# package's files.
echo odd >"$work/clone/doc/odd"$'\n'"name.dat"
"${git[@]}" add doc
"${git[@]}" commit --quiet -m "A name with a line break"
refused "a name with a line break or a backslash" "${release[@]}"
"${git[@]}" reset --quiet --hard HEAD~

# An item under "## Unreleased", and the release of the version that the
# items would go into.
python3 - "$work/clone/CHANGELOG.md" <<'PYTHON'
import re, sys
path = sys.argv[1]
text = open(path, encoding="utf-8").read()
text = re.sub(r"^## Unreleased\n(?:(?!## ).*\n)*", "", text, flags=re.M)
text = re.sub(r"^(## [^ ]+ - )", "## Unreleased\n\n- A change.\n\n\\1", text, count=1, flags=re.M)
open(path, "w", encoding="utf-8").write(text)
PYTHON
"${git[@]}" commit --quiet -am "A change under Unreleased"
refused '"## Unreleased"' packaging/release.sh "${version%~dev}" "$work/out"
# With no item left, a development version has nothing to release yet; a
# release's tree, its entry dated, is that release, which builds.
if [[ $version == *~dev ]]; then
  sed -i '/^- A change\.$/,+1d' "$work/clone/CHANGELOG.md"
  "${git[@]}" commit --quiet -am "No change under Unreleased"
  refused "with no change under \"## Unreleased\" in CHANGELOG.md yet: a release of ${version%~dev} needs its heading" \
    packaging/release.sh "${version%~dev}" "$work/out"
fi

# The delivery of a release of three files, which fill a file system of
# 32 pages of 4 KiB, so that only SHA256SUMS finds no room.
mkdir "$work/release"
for file in a.tar.gz:11 b.deb:11 NOTES.md:10; do
  head -c $((${file#*:} * 4096)) /dev/urandom >"$work/release/${file%:*}"
done
deliver=(bash "$here/packaging/deliver.sh" "$work/release")
if [ "$(id -u)" -eq 0 ]; then
  mkdir "$work/small"
  mount -t tmpfs -o size=128k tmpfs "$work/small"
  if "${deliver[@]}" "$work/small/out" 2>"$work/log"; then
    fail "a delivery into a full file system succeeded"
  elif [ -n "$(ls -A "$work/small")" ]; then
    fail "a delivery into a full file system left $(ls -A "$work/small")"
  else
    echo "a delivery into a full file system: $(cat "$work/log"), and nothing left"
  fi
else
  echo "SKIP: a delivery into a full file system, which only root can mount"
fi
"${deliver[@]}" "$work/out" || fail "a delivery failed"
if "${deliver[@]}" "$work/out" 2>"$work/log"; then
  fail "a second delivery into $work/out succeeded"
elif ! (cd "$work/out" && sha256sum --quiet -c SHA256SUMS) ||
  [ "$(find "$work/out" -mindepth 1 | wc -l)" -ne 4 ] || [ -n "$(find "$work" -maxdepth 1 -name '.out.*')" ]; then
  fail "a second delivery spoilt the first, or left its folder: $(ls -A "$work/out")"
else
  echo "a second delivery: $(cat "$work/log"), and the first whole"
fi

[ $failed -eq 0 ]
