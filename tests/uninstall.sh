#!/usr/bin/env bash
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Builds the program from the source folder SOURCE in a folder of its own,
# where the installs record themselves, installs it into folders of its
# own and removes each install again with uninstall.cmake, as the README
# says: what an install wrote and the folders it made go, and nothing else,
# not even a file of the user's written over an installed one, whatever
# the folder's path, its spelling or the links on the way; a second
# install into a folder, under any spelling, adds to its record, as does
# one after an install that failed half-way; an install into a folder
# whose path cannot be recorded is refused before anything is made; and an
# uninstall that does not find a file fails, naming it, and keeps it in
# the record for the next. CTest runs it as uninstall.
#
#   tests/uninstall.sh SOURCE

set -euo pipefail
[ $# -eq 1 ] || { echo "usage: tests/uninstall.sh SOURCE" >&2; exit 2; }
source=$(cd "$1" && pwd)
work=${TMPDIR:-/tmp}/uninstall.$$.$RANDOM
trap '[ -z "$work" ] || rm -rf "$work"' EXIT
trap 'exit 1' INT TERM HUP
mkdir -m 700 "$work" || { work=""; exit 1; }
build=$work/build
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

# Each install into a folder of the name given, spelt as given to the
# uninstall, which must leave no file or folder of the install's. (The
# folder a/, which a/.. needs, is the user's.)
mkdir "$work/a"
for case in "plain|plain" "blank and\ttab|blank and\ttab" "br[ack]ets|br[ack]ets" \
  "open[only|open[only" "end]==]bracket|end]==]bracket" "a/../dots|dots" "double|.//double/" \
  "dot|./dot" "dot/./x|dot/x/"; do
  IFS='|' read -r installed spelt <<<"$case"
  installed=$work/${installed//\\t/$'\t'} spelt=${spelt//\\t/$'\t'}
  if ! install "$installed" || [ ! -f "$installed/$program" ]; then
    cat "$work/log"
    fail "no install into ${installed@Q}"
    continue
  fi
  uninstall "$spelt" || { cat "$work/log"; fail "the uninstall of ${spelt@Q} failed"; }
  [ ! -e "$installed" ] || fail "the uninstall of ${spelt@Q} left $(held "$installed" | tr '\n' ' ')"
done

# A file of the user's beside the install stays, with its folders; so
# does one that the user wrote over an installed file.
mkdir -p "$work/user/share/doc/linearsearch"
echo "the user's" >"$work/user/share/doc/linearsearch/notes.txt"
{ install "$work/user" && echo "the user's" >"$work/user/share/doc/linearsearch/README.md" &&
  uninstall "$work/user"; } || { cat "$work/log"; fail "the install beside the user's files"; }
[ "$(held "$work/user")" = $'./share\n./share/doc\n./share/doc/linearsearch\n./share/doc/linearsearch/README.md\n./share/doc/linearsearch/notes.txt' ] ||
  fail "the uninstall beside the user's files left $(held "$work/user" | tr '\n' ' ')"

# One folder installed into under two spellings, and uninstalled under a
# third, is one install.
{ install "$work/u//s/" && install "$work/u/./s" && uninstall "$work/u/s"; } ||
  { cat "$work/log"; fail "the uninstall of one folder installed into under two spellings"; }
[ ! -e "$work/u" ] || fail "the uninstall of two spellings left $(held "$work/u" | tr '\n' ' ')"

# An install whose folder was moved away: the uninstall fails, naming the
# files it did not find, and keeps them in the record, so that it removes
# them once the folder is back; a link to the folder, moved, names it still.
{ install "$work/moved" && mv "$work/moved" "$work/away"; } || { cat "$work/log"; fail "the install that is moved"; }
! uninstall "$work/moved" || fail "the uninstall of a folder moved away succeeded"
if ! said "were not found" || ! said "$work/moved/bin/linearsearch"; then
  cat "$work/log"
  fail "the uninstall of a folder moved away did not name the files it did not find"
fi
mv "$work/away" "$work/moved"
mkdir "$work/links"
ln -s "$work/moved" "$work/links/link"
{ install "$work/links/link" && mv "$work/links/link" "$work/link-moved" && uninstall "$work/link-moved"; } ||
  { cat "$work/log"; fail "the uninstall through a link moved"; }
[ ! -e "$work/moved" ] || fail "the uninstall of a folder moved back left $(held "$work/moved" | tr '\n' ' ')"

# A folder named through a link and .., which the kernel resolves to
# linked/; the user's own bin/linearsearch beside the link, which a reading
# of the path as text would name, stays.
mkdir -p "$work/linked/in" "$work/bin"
ln -s linked/in "$work/link"
echo "the user's" >"$work/bin/linearsearch"
{ install "$work/link/.." && [ -f "$work/linked/$program" ] && uninstall "$work/link/.."; } ||
  { cat "$work/log"; fail "the install through a link"; }
[ "$(held "$work/linked")" = ./in ] || fail "the uninstall through a link left $(held "$work/linked" | tr '\n' ' ')"
[ "$(cat "$work/bin/linearsearch")" = "the user's" ] || fail "the uninstall through a link removed the user's file"

# An install that fails half-way, as share/man is a file, leaves its
# program; once the file is gone, the next install and the uninstall leave
# nothing, as the README says.
mkdir -p "$work/half/share"
: >"$work/half/share/man"
! install "$work/half" || fail "an install over a file share/man succeeded"
rm "$work/half/share/man"
{ install "$work/half" && uninstall "$work/half"; } || { cat "$work/log"; fail "the install after one that failed"; }
[ "$(held "$work/half")" = ./share ] || fail "the uninstall after a failed install left $(held "$work/half" | tr '\n' ' ')"

# Two installs into one folder: the folders that the first made go too.
{ install "$work/twice" && install "$work/twice" && uninstall "$work/twice"; } ||
  { cat "$work/log"; fail "two installs into one folder"; }
[ ! -e "$work/twice" ] || fail "the uninstall after two installs left $(held "$work/twice" | tr '\n' ' ')"

# A relative DESTDIR, from the folder that both run in.
{ DESTDIR=stage install /usr/local && DESTDIR=stage uninstall /usr/local; } ||
  { cat "$work/log"; fail "an install under a relative DESTDIR"; }
[ ! -e "$work/stage" ] || fail "the uninstall under a relative DESTDIR left $(held "$work/stage" | tr '\n' ' ')"

# Folders that no record can hold are refused, and nothing is made.
mkdir "$work/refused"
for refused in 'back\slash' 'semi;colon' $'line\nbreak'; do
  if install "$work/refused/$refused/inside"; then
    fail "an install into ${refused@Q} succeeded"
  # CMake wraps its message: the words are looked for across lines.
  elif ! said "holds a ;, a \\ or a line break, which CMake's record of an install cannot hold"; then
    cat "$work/log"
    fail "an install into ${refused@Q} failed, but not for its path"
  fi
  [ -z "$(ls -A "$work/refused")" ] || fail "a refused install into ${refused@Q} left $(ls -A "$work/refused")"
done

# An install of which nothing is left, and a folder with no install.
install "$work/gone" && rm -rf "$work/gone"
! uninstall "$work/gone" || fail "an uninstall that removed nothing succeeded"
said "were not found" || { cat "$work/log"; fail "an uninstall that removed nothing did not say so"; }
! uninstall "$work/never" || fail "an uninstall of a folder with no install succeeded"

# The record of an earlier version, which named installs by their spelling.
echo "P $work/old" >"$build/installs.txt"
! uninstall "$work/old" || fail "an uninstall beside an earlier version's record succeeded"
said "records installs by an earlier version" || { cat "$work/log"; fail "an earlier version's record was not named"; }

[ $failed -eq 0 ] && echo "uninstall.sh: every install removed exactly"
