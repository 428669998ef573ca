#!/usr/bin/env bash
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# A check of the code, on the files that git tracks in the checkout SOURCE,
# as they stand in its work tree; CTest runs each as source.CHECK. Exits 77
# where the tool, or git, is missing.
#
#   tests/code.sh format SOURCE        clang-format on the C and C++ sources
#   tests/code.sh shellcheck SOURCE    shellcheck on the shell scripts
#   tests/code.sh shellcheck-faults SOURCE
#                                      that the shellcheck check reads a
#                                      checkout's every kind of shell file
#   tests/code.sh reuse SOURCE         reuse lint on a copy of the tracked files
#   tests/code.sh tidy SOURCE BUILD    clang-tidy on the program and its unit
#                                      tests, with BUILD's compile commands

set -euo pipefail
# shellcheck source=/dev/null # packaging/folder.sh, shellchecked on its own
. "$(dirname "$0")/../packaging/folder.sh"
[ $# -ge 2 ] || { echo "usage: tests/code.sh format|shellcheck|reuse|tidy SOURCE [BUILD]" >&2; exit 2; }
check=$1 source=$(cd "$2" && pwd)
tool=$check
case $check in
format) tool=clang-format ;;
tidy) tool=clang-tidy ;;
shellcheck-faults) tool=shellcheck ;;
shellcheck | reuse) ;;
*) echo "tests/code.sh: no check $check" >&2; exit 2 ;;
esac
for needed in git "$tool"; do
  command -v "$needed" >/dev/null || { echo "SKIP: no $needed"; exit 77; }
done
if [ "$check" = shellcheck-faults ]; then
  # A checkout of a sourced .bash without #!, an executable in ksh, and one
  # whose #! has a tab before bash's option, each with a finding: the check
  # must fail naming each. And one of zsh, which it must refuse.
  fixture=""
  trap '[ -z "$fixture" ] || rm -rf "$fixture"' EXIT
  trap 'exit 1' INT TERM HUP
  new_folder fixture "${TMPDIR:-/tmp}" code-faults
  # shellcheck disable=SC2016 # the fixtures' unquoted $1, as written
  (
    cd "$fixture" && git init -q && mkdir tools && printf 'echo $1\n' >tools/lib.bash &&
      printf '#!/usr/bin/env ksh\necho $1\n' >kornshell && printf '#!/usr/bin/env bash\t-e\necho $1\n' >tabbed &&
      printf '#!/bin/zsh\necho $1\n' >zed && chmod +x kornshell tabbed && git add -A
  ) || exit 1
  status=0
  log=$(bash "$0" shellcheck "$fixture" 2>&1) || :
  grep -qF "zed (#! zsh)" <<<"$log" || { echo "$log"; echo "FAIL: a zsh script is not refused"; status=1; }
  git -C "$fixture" rm -q --cached zed
  log=$(bash "$0" shellcheck "$fixture" 2>&1) && { echo "$log"; echo "FAIL: the check passes on findings"; exit 1; }
  for file in tools/lib.bash kornshell tabbed; do
    grep -q "^In $file line " <<<"$log" || { echo "$log"; echo "FAIL: $file is not read"; status=1; }
  done
  [ $status -ne 0 ] || echo "code.sh: a zsh script refused; tools/lib.bash, kornshell and tabbed read"
  exit $status
fi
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
  # Every shell script, in its own dialect: each tracked file whose first
  # line is #! naming a shell, by any path, through env with or without
  # options, and each *.sh, *.bash and *.ksh by its name (.ksh is ksh, the
  # others bash). A #! of a shell that shellcheck does not read, and an
  # executable in another language, which no check here reads, is refused.
  declare -A dialects=()
  unknown=()
  while IFS= read -r -d '' entry; do
    mode=${entry%% *} file=${entry#*$'\t'}
    first=$(head -n 1 -- "$file")
    interpreter=""
    if [[ $first == '#!'* ]]; then
      read -r -a words <<<"${first#??}"
      interpreter=${words[0]-}
      if [ "${interpreter##*/}" = env ]; then
        interpreter=""
        for ((at = 1; at < ${#words[@]}; at++)); do
          case ${words[at]} in
          -u | --unset) at=$((at + 1)) ;;
          -* | *=*) ;;
          *) interpreter=${words[at]} && break ;;
          esac
        done
      fi
      interpreter=${interpreter##*/}
    fi
    case $interpreter in
    sh | bash | dash | ksh) dialects[$interpreter]+="$file"$'\n' ;;
    *sh | busybox) unknown+=("$file (#! $interpreter)") ;;
    *)
      case $file in
      *.sh | *.bash) dialects[bash]+="$file"$'\n' ;;
      *.ksh) dialects[ksh]+="$file"$'\n' ;;
      *) [ "$mode" != 100755 ] || unknown+=("$file") ;;
      esac
      ;;
    esac
  done < <(tracked --stage)
  [ ${#unknown[@]} -eq 0 ] ||
    { echo "tests/code.sh: files in a language that these checks do not read: ${unknown[*]}" >&2; exit 1; }
  [ ${#dialects[@]} -gt 0 ] || { echo "tests/code.sh: no shell script is tracked" >&2; exit 1; }
  status=0
  for dialect in "${!dialects[@]}"; do
    mapfile -t files <<<"${dialects[$dialect]%$'\n'}"
    shellcheck --shell="$dialect" -- "${files[@]}" || status=1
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
