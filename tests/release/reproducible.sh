#!/usr/bin/env bash
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Checks that a release comes out the same, byte for byte, however it is
# made: it runs the rebuild that the packages' README shows its reader, as
# written, in a folder that holds a copy of OUTDIR, under conditions as
# unlike the first release's as one machine allows:
#
#   - in a folder whose path holds a blank, quotes and a letter beyond
#     ASCII, so that the release runs from such a checkout;
#   - as the user nobody where the caller is root, under umask 077;
#   - with every variable set that a build tool heeds and a release must
#     not: compiler and Debian build flags, gzip's, tar's and zip's
#     options, SOURCE_DATE_EPOCH, a locale with other digits and sorting,
#     a time zone east of UTC, and CDPATH;
#   - with a TMPDIR whose path holds a blank and every other character
#     but letters and digits that packaging/path-check.sh allows, mounted
#     through disorderfs, which lists every folder's entries in a
#     shuffled order: the whole release, its unpacked source, builds and
#     installs, works in it.
#
#   tests/release/reproducible.sh OUTDIR
#
# The rebuild compares what the source archive determines itself, and
# fails on a difference; it must name a build package whose version here
# is not the .buildinfo's, as one of the copy's is not; this then compares every file of the two releases
# but the .buildinfo, a record of the machine that a rebuild elsewhere does
# not share, and shows a difference with diffoscope.

set -euo pipefail

here=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=/dev/null # packaging/folder.sh, shellchecked on its own
. "$here/packaging/folder.sh"
[ $# -eq 1 ] || { echo "usage: tests/release/reproducible.sh OUTDIR" >&2; exit 2; }
first=$(cd "$1" && pwd)
buildinfo=("$first"/linearsearch-*.buildinfo)
[ -f "${buildinfo[0]}" ] || { echo "reproducible.sh: no release in $first" >&2; exit 2; }
version=${buildinfo[0]##*/linearsearch-}
version=${version%.buildinfo}

work="" tmp=""
cleanup() {
  if [ -n "$tmp" ] && mountpoint -q "$tmp"; then fusermount -u "$tmp" || umount -l "$tmp"; fi
  [ -z "$work" ] || rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
new_folder work "${TMPDIR:-/tmp}" reproducible
chmod 755 "$work"

# The source archive is git archive's of the commit it names, as this
# checkout holds it; the rebuild, which has no checkout, cannot tell.
archive=$first/linearsearch-$version.tar.gz
gzip -dc "$archive" >"$work/source.tar"
# git 2.39 finds no commit id in a folder whose path passes 128 characters.
commit=$(cd / && git get-tar-commit-id <"$work/source.tar")
GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null GIT_NO_REPLACE_OBJECTS=1 \
  git -c "safe.directory=$here" -c tar.umask=022 -C "$here" archive --format=tar \
  --prefix="linearsearch-$version/" "$commit" | cmp -s - "$work/source.tar" ||
  { echo "DIFFERENT: $archive is not git archive of commit $commit"; exit 1; }
echo "the source archive is git archive of commit $commit"
tmp="$work/tmp dir +,=@%^!&{}~-"
download="$work/the \"release\" é"
mkdir "$download" "$work/backing" "$tmp"
cp "$first"/* "$download/"
# The first build package of the .buildinfo at a version that no machine
# has: the rebuild must name it with both versions, which it compares.
altered=$(sed -n '/^Installed-Build-Depends:/{n;s/^ \([^ ]*\) (= \([^)]*\)).*/\1 \2/p;}' "$download/linearsearch-$version.buildinfo")
[ -n "$altered" ] || { echo "reproducible.sh: no build package in the .buildinfo" >&2; exit 1; }
sed -i "s/^ ${altered%% *} (= [^)]*)/ ${altered%% *} (= 0~altered)/" "$download/linearsearch-$version.buildinfo"
disorderfs --quiet --shuffle-dirents=yes --multi-user=yes "$work/backing" "$tmp" >/dev/null

tar -xzOf "$first/linearsearch-$version-Linux.tar.gz" "linearsearch-$version-Linux/share/doc/linearsearch/README.md" \
  >"$work/README.md"
rebuild=$(bash "$here/tests/readme-command.sh" rebuild-command "$work/README.md")
echo "reproducible.sh: the README's rebuild: $rebuild"
status=0
as=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody "$download" "$work/backing"
  as=(runuser -u nobody --)
fi
(
  cd "$download"
  umask 077
  "${as[@]}" env HOME=/nonexistent TMPDIR="$tmp" CDPATH=.:/nonexistent \
    CXXFLAGS=-fno-inline LDFLAGS=-Wl,--build-id=none DEB_BUILD_OPTIONS=noopt \
    DEB_BUILD_MAINT_OPTIONS=hardening=-all GZIP=--rsyncable TAR_OPTIONS=--blocking-factor=1 \
    ZIPOPT=-D SOURCE_DATE_EPOCH=86400 LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 TZ=Asia/Tokyo \
    bash -c "$rebuild"
) 2>&1 | tee "$work/rebuild.log" || {
  echo "DIFFERENT: the rebuild failed; what it made follows"
  status=1
}
if ! grep -qxF "  ${altered%% *} 0~altered, ${altered#* }" "$work/rebuild.log"; then
  echo "DIFFERENT: the rebuild did not name ${altered%% *} as at another version than the .buildinfo's"
  status=1
fi
# A verifier reads a warning as a fault.
if grep -F "CMake Warning" "$work/rebuild.log"; then
  echo "DIFFERENT: the rebuild printed the warnings above"
  status=1
fi
[ -d "$download/rebuilt" ] || exit 1

# Made under umask 077, it is readable by all: files 0644, the folder 0755.
modes=$(find "$download/rebuilt" \( -type d ! -perm 755 \) -o \( -type f ! -perm 644 \) -printf '%P (%M) ')
if [ -n "$modes" ]; then
  echo "DIFFERENT: the rebuilt release has other modes than 0644 and 0755: $modes"
  status=1
fi
if ! diff <(cd "$first" && ls -A) <(cd "$download/rebuilt" && ls -A); then
  echo "DIFFERENT: the rebuilt release holds other files"
  status=1
fi
for file in "$first"/*; do
  name=$(basename "$file")
  case $name in
  *.buildinfo) continue ;;
  SHA256SUMS)
    # Its lines of the files compared.
    same() { grep -v '[.]buildinfo$' "$1"; }
    if cmp -s <(same "$file") <(same "$download/rebuilt/$name"); then
      echo "same checksums in the rebuilt release"
      continue
    fi
    ;;
  *)
    if cmp -s "$file" "$download/rebuilt/$name"; then
      echo "same bytes in the rebuilt release: $name ($(sha256sum <"$file" | cut -c1-16))"
      continue
    fi
    ;;
  esac
  echo "DIFFERENT in the rebuilt release: $name"
  diffoscope "$file" "$download/rebuilt/$name" | head -60 || :
  status=1
done
[ $status -eq 0 ]
