#!/usr/bin/env bash
# Counts the instructions that one whole run of the program executes (start-up,
# prompt, read, search, answer, exit) and the same for the dialogue written
# with C stdio and linked dynamically, with valgrind's callgrind. Counts of
# instructions, unlike times, come out the same on a busy machine.
#
# usage: bench/startup.sh [PROGRAM]
#
# PROGRAM defaults to the release build, build/release/linearsearch. The
# input of both runs is 9.

set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
program=${1:-build/release/linearsearch}
[ -x "$program" ] || { echo "startup.sh: no program at $program (build the release preset first)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
${CC:-cc} -O2 -o "$work/reference" "$here/startup_reference.c"

# Prints the number of instructions one run of the command executes.
instructions() {
  printf '9\n' | valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    awk '/Collected :/ { print $NF }'
}

printf '%-34s %12s\n' "run on the input 9" instructions
printf '%-34s %12s\n' "$program" "$(instructions "$program")"
printf '%-34s %12s\n' "C stdio, dynamically linked" "$(instructions "$work/reference")"
