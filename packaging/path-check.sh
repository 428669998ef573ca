#!/usr/bin/env bash
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Fails, naming the cause, when PATH is not a folder that the builds and
# the tests are shown to work in: absolute, at most 128 characters, each
# among those that its message names.
# Other characters break a tool: CMake stops at a [ or ], windres runs its
# preprocessor through the shell with the path unquoted, Ninja cannot lex
# a carriage return, and wine cannot open a working folder whose Windows
# path passes 260 characters. release.sh checks its TMPDIR with it, and
# .ci/run its checkout, and makes its release's TMPDIR with --hardest.
#
#   packaging/path-check.sh PATH WHAT   WHAT names the folder in the message
#   packaging/path-check.sh --hardest FOLDER
#                                       prints a path in FOLDER that holds
#                                       every character allowed but letters,
#                                       digits and /, at the longest length

set -euo pipefail
export LC_ALL=C
allowed='A-Za-z0-9 /._+,=@%^!&{}~-'
longest=128
if [ "${1-}" = --hardest ] && [ $# -eq 2 ]; then
  hardest="$2/release "
  for code in {32..126}; do
    # shellcheck disable=SC2059 # the character's escape, as a format
    printf -v character "\\x$(printf %x "$code")"
    # shellcheck disable=SC2053 # the allowed set, as a pattern
    if [[ $character == [$allowed] && $character != [A-Za-z0-9/] ]]; then hardest+=$character; fi
  done
  while [ ${#hardest} -lt $longest ]; do hardest+=x; done
  printf '%s\n' "$hardest"
  exit 0
fi
[ $# -eq 2 ] || { echo "usage: packaging/path-check.sh PATH WHAT | --hardest FOLDER" >&2; exit 2; }
path=$1 what=$2
fail() {
  echo "$what: $*" >&2
  exit 1
}
[[ $path == /* ]] || fail "not an absolute path: ${path@Q}"
other=${path//[$allowed]/}
first=${other:0:1}
[ -z "$other" ] ||
  fail "the path holds the character ${first@Q}, which the builds and the tests are not shown to work with (they are with ASCII letters and digits, blanks, and / . _ + , = @ % ^ ! & { } ~ -): ${path@Q}"
[ ${#path} -le $longest ] ||
  fail "the path is ${#path} characters long, and the builds and the tests are shown to work in paths of up to $longest: $path"
