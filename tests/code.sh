#!/usr/bin/env bash
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# A check of the code, on the files that git tracks in the checkout SOURCE,
# as they stand in its work tree; CTest runs each as source.CHECK, and
# .ci/run again once the tools are installed. Exits 77 where the tool, or
# git, is missing.
#
#   tests/code.sh format SOURCE        clang-format on the C and C++ sources
#   tests/code.sh shellcheck SOURCE    shellcheck on the shell scripts
#   tests/code.sh reuse SOURCE         reuse lint on a copy of the tracked files
#   tests/code.sh tidy SOURCE BUILD    clang-tidy on the program and its unit
#                                      tests, with BUILD's compile commands

set -euo pipefail
# shellcheck source=packaging/folder.sh
. "$(dirname "$0")/../packaging/folder.sh"
[ $# -ge 2 ] || { echo "usage: tests/code.sh format|shellcheck|reuse|tidy SOURCE [BUILD]" >&2; exit 2; }
check=$1 source=$(cd "$2" && pwd)
tool=$check
case $check in
format) tool=clang-format ;;
tidy) tool=clang-tidy ;;
shellcheck | reuse) ;;
*) echo "tests/code.sh: no check $check" >&2; exit 2 ;;
esac
for needed in git "$tool"; do
  command -v "$needed" >/dev/null || { echo "SKIP: no $needed"; exit 77; }
done
cd "$source"
# The checkout may belong to another user, as in a CI container.
tracked() {
  env GIT_CONFIG_COUNT=1 GIT_CONFIG_KEY_0=safe.directory GIT_CONFIG_VALUE_0="$source" \
    git ls-files -z "$@"
}
tracked >/dev/null 2>&1 || { echo "SKIP: $source is no git checkout"; exit 77; }

case $check in
format)
  mapfile -d '' files < <(tracked -- '*.cpp' '*.c')
  if ! clang-format --dry-run --Werror "${files[@]}"; then
    echo "tests/code.sh: out of format; clang-format -i ${files[*]} mends it" >&2
    exit 1
  fi
  ;;
shellcheck)
  # Every shell script, known by its first line whatever its options, or by
  # its name, in its own dialect; an executable in another language, which
  # no check here reads, is refused.
  declare -A dialects=()
  unknown=()
  while IFS= read -r -d '' entry; do
    mode=${entry%% *} file=${entry#*$'\t'}
    first=$(head -n 1 -- "$file")
    if [[ $first =~ ^#!.*[/\ ](bash|dash|sh)([\ ]|$) ]]; then
      dialects[${BASH_REMATCH[1]}]+="$file"$'\n'
    elif [[ $file == *.sh ]]; then
      dialects[bash]+="$file"$'\n'
    elif [ "$mode" = 100755 ]; then
      unknown+=("$file")
    fi
  done < <(tracked --stage)
  [ ${#unknown[@]} -eq 0 ] ||
    { echo "tests/code.sh: executables in a language that these checks do not read: ${unknown[*]}" >&2; exit 1; }
  [ ${#dialects[@]} -gt 0 ] || { echo "tests/code.sh: no shell script is tracked" >&2; exit 1; }
  status=0
  for dialect in "${!dialects[@]}"; do
    mapfile -t files <<<"${dialects[$dialect]%$'\n'}"
    shellcheck -x --shell="$dialect" -- "${files[@]}" || status=1
  done
  exit $status
  ;;
reuse)
  # reuse lint reads every file of a folder: here, a copy of the tracked
  # ones alone.
  copy=""
  trap '[ -z "$copy" ] || rm -rf "$copy"' EXIT
  trap 'exit 1' INT TERM HUP
  new_folder copy "${TMPDIR:-/tmp}" code
  tracked | tar --null -T - --ignore-failed-read -cf - | tar -xf - -C "$copy"
  (cd "$copy" && reuse lint)
  ;;
tidy)
  [ $# -eq 3 ] || { echo "usage: tests/code.sh tidy SOURCE BUILD" >&2; exit 2; }
  mapfile -d '' files < <(tracked -- 'src/*.cpp' 'tests/*.cpp')
  clang-tidy --quiet -p "$3" "${files[@]}"
  ;;
esac
