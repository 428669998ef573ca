#!/usr/bin/env bash
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Proves linearSearch's ACSL contract with Frama-C's WP, on the function's
# text in the program's source, its contract and loop annotations with it,
# read as C (std:: dropped, <stdint.h> for the types): every goal, with
# the run-time errors' too (-wp-rte), must be proved by Z3 through Why3.
# It says nothing of what the compiler makes of the text, nor of main.
# CTest runs it as source.proof; it exits 77 where Frama-C or Why3 is
# missing.
#
#   tests/proof.sh SOURCE-FILE

set -euo pipefail
[ $# -eq 1 ] || { echo "usage: tests/proof.sh SOURCE-FILE" >&2; exit 2; }
source=$1
for needed in frama-c why3; do
  command -v "$needed" >/dev/null || { echo "SKIP: no $needed (Debian's frama-c-base and why3)"; exit 77; }
done

work=${TMPDIR:-/tmp}/proof.$$.$RANDOM
trap '[ -z "$work" ] || rm -rf "$work"' EXIT
trap 'exit 1' INT TERM HUP
mkdir -m 700 "$work" || { work=""; exit 1; }

# From the contract's first line to the end of the function, a } alone on
# its line.
function=$(awk '/^\/\*@/ { text = "" } { text = text $0 "\n" }
  /^std::int32_t linearSearch\(/ { found = 1 }
  found && /^}$/ { printf "%s", text; exit }' "$source")
for part in '^/\*@ requires' 'assigns \\nothing;' '\\valid_read' 'complete behaviors;' \
  'disjoint behaviors;' 'loop invariant' 'loop variant' '^std::int32_t linearSearch[(]'; do
  grep -q -- "$part" <<<"$function" || {
    echo "FAIL: $source holds no linearSearch with its contract and loop annotations (no ${part//\\/})"
    exit 1
  }
done
{
  echo "#include <stdint.h>"
  echo "${function//std::/}"
} >"$work/linearsearch.c"

# Why3 and Frama-C keep their settings and caches in the folder alone.
export HOME=$work XDG_CACHE_HOME=$work/cache WHY3CONFIG=$work/why3.conf
cd "$work"
why3 config detect >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
status=0
frama-c -wp -wp-rte -wp-prover z3-ce,z3-nobv -wp-timeout 20 linearsearch.c >"$work/log" 2>&1 || status=$?
cat "$work/log"
goals=$(sed -n 's/^\[wp\] Proved goals: *\([0-9]*\) \/ \([0-9]*\)$/\1 \2/p' "$work/log")
read -r proved total <<<"${goals:-0 0}"
if [ $status -ne 0 ] || [ "$total" -eq 0 ] || [ "$proved" -ne "$total" ]; then
  echo "FAIL: WP proved $proved of $total goals of linearSearch's contract"
  exit 1
fi
echo "proof.sh: WP proved all $total goals of linearSearch's contract"
