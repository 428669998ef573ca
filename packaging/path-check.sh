#!/usr/bin/env bash
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Fails, naming the character, when PATH cannot be a folder that the
# builds and the tests work in: it must be absolute, and hold none of the
# characters below, with which the build tools cannot work in a folder
# (CMake then finds no package under the compiler's library folder, a [
# or ] stops it from making a build's custom targets, windres runs its
# preprocessor through the shell with the path unquoted, which a ( or )
# breaks, and they fall short in other ways), nor wine, which runs the
# Windows program there, with those that a Windows path cannot hold.
# packaging/release.sh checks its TMPDIR with it, and .ci/run its
# checkout, before any build;
# tests/release/refusals.sh tries each character, and
# tools/path-characters.sh every other printable one.
#
#   packaging/path-check.sh PATH WHAT      WHAT names the folder in the message
#   packaging/path-check.sh --characters   prints the characters, each ended by NUL

set -euo pipefail
characters=('$' "\\" ';' $'\n' $'\t' '"' "'" '`' '#' '*' '?' '<' '>' '|' ':' '[' ']' '(' ')')
if [ "$*" = --characters ]; then
  printf '%s\0' "${characters[@]}"
  exit 0
fi
[ $# -eq 2 ] || { echo "usage: packaging/path-check.sh PATH WHAT | --characters" >&2; exit 2; }
path=$1 what=$2
fail() {
  echo "$what: $*" >&2
  exit 1
}
[[ $path == /* ]] || fail "not an absolute path: $path"
for character in "${characters[@]}"; do
  [[ $path != *"$character"* ]] ||
    fail "the path holds the character ${character@Q}, with which the builds and the tests cannot work: $path"
done
