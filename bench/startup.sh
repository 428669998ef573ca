#!/usr/bin/env bash
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Counts with callgrind the instructions of one whole run of the program,
# start-up to exit, and of the dialogue in C stdio linked dynamically:
# counts, unlike times, come out the same on a busy machine.
#
# usage: bench/startup.sh [PROGRAM...]
#        bench/startup.sh --header   prints the table's header alone
#
# It prints bench/README.md's table, header and rows, each with its ratio
# to the C stdio dialogue, ready to paste.
#
# Each PROGRAM is a build of linearsearch; the default is the release build,
# build/release/linearsearch, the tarball's program. Then come the program
# linked each way that a self-contained program can be, built here from
# src/linearsearch.cpp with ${CXX:-g++} -O3, as the release build compiles
# it: -static, a static PIE, a static PIE with packed relative relocations,
# and that with the hardening flags, as the release build links it. The
# input of every run is the list's last value, which the search finds after
# reading every element (cmake/Facts.cmake reads the list from the source).

set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=/dev/null # packaging/folder.sh, shellchecked on its own
. "$here/../packaging/folder.sh"
list=$("${LINEARSEARCH_CMAKE:-cmake}" -P "$here/../cmake/Facts.cmake" | sed -n 's/^LIST=//p')
value=${list##*, }
[[ $value =~ ^-?[0-9]+$ ]] || { echo "startup.sh: no last value in the list \"$list\"" >&2; exit 1; }
header="run on the input $value, the list's last"
[ "${1-}" != --header ] || { echo "$header"; exit 0; }
[ $# -gt 0 ] || set -- build/release/linearsearch
for program in "$@"; do
  [ -x "$program" ] || { echo "startup.sh: no program at $program (build its preset first)" >&2; exit 1; }
done
command -v valgrind >/dev/null || { echo "startup.sh: valgrind is not installed" >&2; exit 1; }

work=""
trap '[ -z "$work" ] || rm -rf "$work"' EXIT
trap 'exit 1' INT TERM HUP
new_folder work "${TMPDIR:-/tmp}" startup
${CC:-cc} -O2 -o "$work/cref0" "$here/startup_reference.c"

# Each way of linking, a name and the flags, and the program so linked.
links=(
  "\`-static\`" "-static"
  "\`-static-pie\`" "-fPIE -static-pie"
  "\`-static-pie\`, packed relocations" "-fPIE -static-pie -Wl,-z,pack-relative-relocs"
  "the same, hardened (the release build)" "-fPIE -static-pie -Wl,-z,pack-relative-relocs
    -fstack-protector-strong -D_FORTIFY_SOURCE=2 -Wl,-z,relro,-z,now"
)
for ((i = 0; i < ${#links[@]}; i += 2)); do
  # shellcheck disable=SC2086 # the flags are words
  ${CXX:-g++} -std=c++17 -O3 -DNDEBUG ${links[i + 1]} -o "$work/link$i" "$here/../src/linearsearch.cpp"
done

# Prints the number of instructions one run of the command executes, or
# fails with valgrind's messages.
instructions() {
  local count
  if ! printf '%s\n' "$value" | env -i valgrind --tool=callgrind --callgrind-out-file=/dev/null \
    "$@" >/dev/null 2>"$work/valgrind"; then
    echo "startup.sh: valgrind failed on $1:" >&2
    cat "$work/valgrind" >&2
    return 1
  fi
  count=$(awk '/Collected :/ { print $NF }' "$work/valgrind")
  if ! [[ $count =~ ^[0-9]+$ ]]; then
    echo "startup.sh: valgrind gave no instruction count for $1:" >&2
    cat "$work/valgrind" >&2
    return 1
  fi
  echo "$count"
}

# Each program runs from a copy in the work folder, under a name as long
# as the others', and with no environment: the loader's work grows with
# the length of the program's path and of the environment.
rows=()
given=0
for program in "$@"; do
  cp "$program" "$work/prog$given"
  rows+=("\`$program\`" "$(instructions "$work/prog$given")")
  given=$((given + 1))
done
for ((i = 0; i < ${#links[@]}; i += 2)); do
  rows+=("${links[i]}" "$(instructions "$work/link$i")")
done
reference=$(instructions "$work/cref0")
rows+=("C stdio, dynamically linked" "$reference")
# Thousands grouped by commas; the ratio in two decimals, the yardstick's 1.
grouped() { sed ':a; s/\B[0-9]\{3\}\>/,&/; ta' <<<"$1"; }
echo "| $header | instructions | against C stdio |"
echo "|---|---|---|"
for ((i = 0; i < ${#rows[@]} - 2; i += 2)); do
  echo "| ${rows[i]} | $(grouped "${rows[i + 1]}") | $(awk -v c="${rows[i + 1]}" -v r="$reference" 'BEGIN { printf "%.2f", c / r }')× |"
done
echo "| ${rows[i]} | $(grouped "$reference") | 1× |"
