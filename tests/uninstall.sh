#!/usr/bin/env bash
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Builds the program from the source folder SOURCE in a folder of its own,
# whose path holds glob characters, installs it into folders of its own and
# removes each install with uninstall.cmake, as the README says: the paths
# that the install writes go, whoever wrote them last, with the program's
# own folders that they leave empty, and nothing else: the shared folders
# stay, whether they stood before or not. That holds whatever the prefix's
# spelling, characters or links, DESTDIR, an install that failed or ran
# twice, another uninstall at the same time, or install rules changed at a
# configure since the build. CTest runs it as uninstall.
#
#   tests/uninstall.sh SOURCE

set -euo pipefail
# shellcheck source=/dev/null # packaging/folder.sh, shellchecked on its own
. "$(dirname "$0")/../packaging/folder.sh"
[ $# -eq 1 ] || { echo "usage: tests/uninstall.sh SOURCE" >&2; exit 2; }
source=$(cd "$1" && pwd)
work=""
trap '[ -z "$work" ] || rm -rf "$work"' EXIT
trap 'exit 1' INT TERM HUP
new_folder work "${TMPDIR:-/tmp}" uninstall
build="$work/build g[x]?"
{ cmake -S "$source" -B "$build" -G Ninja -DBUILD_TESTING=OFF && cmake --build "$build"; } >"$work/log" 2>&1 ||
  { cat "$work/log"; exit 1; }
cd "$work"

failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}
install() { cmake --install "$build" --prefix "$1" >"$work/log" 2>&1; }
uninstall() { cmake -DPREFIX="$1" -P "$build/uninstall.cmake" >"$work/log" 2>&1; }
# Whether the last command said TEXT, which CMake may have broken over lines.
said() { tr -s ' \n' '  ' <"$work/log" | grep -qF "$1"; }
# What a folder holds, a path a line.
held() { (cd "$1" && find . -mindepth 1 | LC_ALL=C sort); }
program=bin/linearsearch

# The folders that an install shares with other programs, which stay; with
# more lines, a folder's list after an uninstall.
kept() { printf '%s\n' ./bin ./share ./share/doc ./share/man ./share/man/man1 "$@" | LC_ALL=C sort; }

# Each install into a folder of the name given, spelt as given to the
# uninstall, which must leave the folder empty. (The folder a/, which
# a/.. needs, is the user's.)
mkdir "$work/a"
for case in "plain|plain" "blank and\ttab|blank and\ttab" "br[ack]ets|br[ack]ets" \
  "open[only|open[only" "end]==]bracket|end]==]bracket" "a/../dots|dots" "double|.//double/" \
  "dot|./dot" "dot/./x|dot/x/" "semi;colon|semi;colon" "line\nbreak|line\nbreak" "g?x*|g?x*" \
  "back/slash|back\\\\slash"; do
  IFS='|' read -r installed spelt <<<"$case"
  installed=$work/${installed//\\t/$'\t'} spelt=${spelt//\\t/$'\t'}
  installed=${installed//\\n/$'\n'} spelt=${spelt//\\n/$'\n'}
  if ! install "$installed" || [ ! -f "$installed/$program" ]; then
    cat "$work/log"
    fail "no install into ${installed@Q}"
    continue
  fi
  uninstall "$spelt" || { cat "$work/log"; fail "the uninstall of ${spelt@Q} failed"; }
  [ "$(held "$installed")" = "$(kept)" ] || fail "the uninstall of ${spelt@Q} left $(held "$installed" | tr '\n' ' ')"
done

# A file of the user's beside the install stays, with its folders; one that
# the user wrote over an installed file goes, as the install writes it.
mkdir -p "$work/user/share/doc/linearsearch"
echo "the user's" >"$work/user/share/doc/linearsearch/notes.txt"
{ install "$work/user" && echo "the user's" >"$work/user/share/doc/linearsearch/README.md" &&
  uninstall "$work/user"; } || { cat "$work/log"; fail "the install beside the user's files"; }
[ "$(held "$work/user")" = "$(kept ./share/doc/linearsearch ./share/doc/linearsearch/notes.txt)" ] ||
  fail "the uninstall beside the user's files left $(held "$work/user" | tr '\n' ' ')"

# One folder installed into under two spellings, and uninstalled under a
# third.
{ install "$work/u//s/" && install "$work/u/./s" && uninstall "$work/u/s"; } ||
  { cat "$work/log"; fail "the uninstall of one folder installed into under two spellings"; }
[ "$(held "$work/u/s")" = "$(kept)" ] || fail "the uninstall of two spellings left $(held "$work/u/s" | tr '\n' ' ')"

# A folder named through a link and .., which the kernel resolves to
# linked/; the user's own bin/linearsearch beside the link, which a reading
# of the path as text would name, stays. A link to the folder names it too.
mkdir -p "$work/linked/in" "$work/bin"
ln -s linked/in "$work/link"
ln -s linked "$work/to-linked"
echo "the user's" >"$work/bin/linearsearch"
{ install "$work/link/.." && [ -f "$work/linked/$program" ] && uninstall "$work/link/.."; } ||
  { cat "$work/log"; fail "the install through a link"; }
[ "$(held "$work/linked")" = "$(kept ./in)" ] || fail "the uninstall through a link left $(held "$work/linked" | tr '\n' ' ')"
[ "$(cat "$work/bin/linearsearch")" = "the user's" ] || fail "the uninstall through a link removed the user's file"
{ install "$work/linked" && uninstall "$work/to-linked"; } || { cat "$work/log"; fail "the uninstall through a link"; }
[ "$(held "$work/linked")" = "$(kept ./in)" ] || fail "the uninstall through a link to the folder left $(held "$work/linked" | tr '\n' ' ')"

# An install that fails half-way, as share/man is a file of the user's:
# the uninstall removes what it wrote, and the user's file stays.
mkdir -p "$work/half/share"
: >"$work/half/share/man"
! install "$work/half" || fail "an install over a file share/man succeeded"
[ -f "$work/half/$program" ] || fail "the install that failed half-way wrote no $program"
uninstall "$work/half" || { cat "$work/log"; fail "the uninstall after a failed install"; }
[ "$(held "$work/half")" = $'./bin\n./share\n./share/man' ] ||
  fail "the uninstall after a failed install left $(held "$work/half" | tr '\n' ' ')"
# Once the file is gone, the next install and the uninstall leave nothing.
rm "$work/half/share/man"
{ install "$work/half" && uninstall "$work/half"; } || { cat "$work/log"; fail "the install after one that failed"; }
[ "$(held "$work/half")" = "$(kept)" ] || fail "the uninstall after the install that followed a failed one left $(held "$work/half" | tr '\n' ' ')"

# Two installs into one folder, then two uninstalls of it at once, and a
# third after them, which finds nothing to remove.
{ install "$work/twice" && install "$work/twice"; } || { cat "$work/log"; fail "two installs into one folder"; }
cmake -DPREFIX="$work/twice" -P "$build/uninstall.cmake" >"$work/log.1" 2>&1 &
first=$!
cmake -DPREFIX="$work/twice" -P "$build/uninstall.cmake" >"$work/log.2" 2>&1 || { cat "$work/log.2"; fail "the second of two uninstalls at once"; }
wait $first || { cat "$work/log.1"; fail "the first of two uninstalls at once"; }
uninstall "$work/twice" || { cat "$work/log"; fail "an uninstall with nothing to remove"; }
[ "$(held "$work/twice")" = "$(kept)" ] || fail "the uninstalls after two installs left $(held "$work/twice" | tr '\n' ' ')"

# A relative DESTDIR, with an absolute and with a relative prefix, from the
# folder that both run in.
for prefix in /usr/local usr/local; do
  { DESTDIR=stage install "$prefix" && DESTDIR=stage uninstall "$prefix"; } ||
    { cat "$work/log"; fail "an install under a relative DESTDIR, prefix $prefix"; }
  [ -z "$(find stage -type f)" ] || fail "the uninstall under a relative DESTDIR, prefix $prefix, left $(find stage -type f)"
  rm -rf stage
done

# Without a prefix, or with an empty one, the uninstall fails, naming what
# it needs.
for given in "" -DPREFIX=; do
  ! cmake $given -P "$build/uninstall.cmake" >"$work/log" 2>&1 || fail "an uninstall with ${given:-no PREFIX} succeeded"
  said "cmake -DPREFIX=FOLDER -P" || { cat "$work/log"; fail "an uninstall with ${given:-no PREFIX} did not say what it needs"; }
done

# Folders that stood before the install, empty, and a link to one, as
# Debian's /usr/local holds them, stand after the uninstall as they were.
mkdir -p "$work/local/bin" "$work/local/share/man/man1" "$work/local/share/doc"
ln -s share/man "$work/local/man"
before=$(held "$work/local")
{ install "$work/local" && uninstall "$work/local"; } || { cat "$work/log"; fail "the install beside folders that stood"; }
[ "$(held "$work/local")" = "$before" ] || fail "the uninstall beside folders that stood left $(held "$work/local" | tr '\n' ' ')"

# A path that stands after the uninstall tried to remove it, here a folder
# of the user's where the program was: it fails, naming the path.
{ install "$work/stands" && rm "$work/stands/$program" && mkdir -p "$work/stands/$program/x"; } ||
  { cat "$work/log"; fail "the install before a path that stands"; }
! uninstall "$work/stands" || fail "an uninstall that left $program standing succeeded"
said "$work/stands/$program" || { cat "$work/log"; fail "an uninstall that left $program standing did not name it"; }

# Install rules changed at a configure since the build, here a file more
# and an absolute folder for the manual page: the build writes nothing
# outside its folder, and the uninstall removes what the install now writes.
echo "more" >"$work/more.txt"
printf 'install(FILES "%s" DESTINATION share/doc/linearsearch/more)\n' "$work/more.txt" >"$work/more.cmake"
{ cmake -S "$source" -B "$build" -DCMAKE_PROJECT_INCLUDE="$work/more.cmake" -DCMAKE_INSTALL_MANDIR="$work/manuals" &&
  cmake --build "$build"; } >"$work/log" 2>&1 || { cat "$work/log"; fail "the build with rules changed"; }
[ ! -e "$work/manuals" ] || fail "the build wrote outside its folder: $(held "$work/manuals" | tr '\n' ' ')"
{ install "$work/changed" && [ -f "$work/changed/share/doc/linearsearch/more/more.txt" ] &&
  [ -f "$work/manuals/man1/linearsearch.1.gz" ] && uninstall "$work/changed"; } ||
  { cat "$work/log"; fail "the install and uninstall with rules changed"; }
[ "$(held "$work/changed")" = "$(kept | grep -v man)" ] || fail "the uninstall with rules changed left $(held "$work/changed" | tr '\n' ' ')"
[ "$(held "$work/manuals")" = ./man1 ] || fail "the uninstall left in the absolute folder $(held "$work/manuals" | tr '\n' ' ')"

[ $failed -eq 0 ] && echo "uninstall.sh: every install removed exactly"
