#!/usr/bin/env bash
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Proves with Frama-C's WP that linearSearch meets its ACSL contract, and
# that the contract gives its callers what the function's description
# promises them. The function's text, with its contract and loop
# annotations, is taken from the program's source and read as C (std::
# dropped, <stdint.h> for the types). cmake/Facts.cmake first refuses a
# source that holds any preprocessor directive but #include <header>, or
# a line joined to the next, so that this text is the one that every
# build compiles. Then WP must prove, with Z3 through Why3 and with no
# warning, every goal of the function (the run-time errors' and its
# termination's among them), and every assertion of the client below, a
# caller that states, from the description alone, what a call gives.
# It says nothing of what the compiler makes of the text, nor of main.
# It exits 77 where Frama-C or Why3 is missing.
#
#   tests/proof.sh SOURCE-FILE           proves (CTest's source.proof)
#   tests/proof.sh --faults SOURCE-FILE  shows that each fault of the table
#                                        at the end is refused, naming its
#                                        cause (source.proof-faults)

set -euo pipefail
usage="usage: tests/proof.sh [--faults] [--timeout SECONDS] SOURCE-FILE"
faults=no timeout=10
# A fault's false goal takes its prover to the time limit, where a true
# goal of this function takes tens of milliseconds.
[ "${1-}" != --faults ] || { faults=yes; timeout=1; shift; }
[ "${1-}" != --timeout ] || { timeout=${2:?$usage}; shift 2; }
[ $# -eq 1 ] || { echo "$usage" >&2; exit 2; }
source=$1
here=$(cd "$(dirname "$0")" && pwd)
for needed in frama-c why3 cmake; do
  command -v "$needed" >/dev/null || { echo "SKIP: no $needed (Debian's frama-c-base, why3 and cmake)"; exit 77; }
done

work=""
trap '[ -z "$work" ] || rm -rf "$work"' EXIT
trap 'exit 1' INT TERM HUP
work=$(mktemp -d "${TMPDIR:-/tmp}/proof.XXXXXX")

if [ $faults = yes ]; then
  # Each fault: a name, the Perl that makes it in a copy of the source, and
  # what the refusal must say. Each must be refused, as the source itself
  # must pass.
  status=0
  while IFS='|' read -r name edit expected; do
    cp "$source" "$work/linearsearch.cpp"
    perl -0pi -e "$edit" "$work/linearsearch.cpp"
    if cmp -s "$source" "$work/linearsearch.cpp"; then
      echo "FAIL: $name: the edit changed nothing in $source"
      status=1
      continue
    fi
    log=$(bash "$0" --timeout "$timeout" "$work/linearsearch.cpp" 2>&1) && refused=no || refused=yes
    # CMake breaks its messages' lines.
    if [ "$refused" = yes ] && tr -s ' \n' '  ' <<<"$log" | grep -q -F -- "$expected"; then
      echo "ok: $name: refused ($expected)"
    else
      echo "$log"
      echo "FAIL: $name: not refused with \"$expected\""
      status=1
    fi
  done <<'EOF'
two texts, the proved one under #ifdef __FRAMAC__|s{^(/\*\@ requires)}{#ifdef __FRAMAC__\n$1}m; s{^(\}\n)(\nint main)}{$1#else\nstd::int32_t linearSearch(const std::int32_t *run, std::int32_t count, std::int32_t value) {\n  std::int32_t last = -1;\n  for (std::int32_t index = 0; index < count; ++index)\n    if (run[index] == value)\n      last = index;\n  return last;\n}\n#endif\n$2}m|a # outside an #include <header> line
a branch only C++ sees|s{^(    if \(run\[index\] == value\))}{#ifdef __cplusplus\n    if (count > 1000 && index == count - 1)\n      break;\n#endif\n$1}m|a # outside an #include <header> line
a line joined to the next|s{^(    if \(run\[index\] == value\))}{    // stops early \\\n    if (index == 4) break;\n$1}m|a line that ends in a backslash
no end|s{^(  // clang-format on\n)}{$1  if (count < 0)\n    return linearSearch(run, count, value);\n}m|cannot prove termination
a precondition the program does not meet|s{^(    terminates \\true;)}{    requires count <= 1;\n$1}m|typed_first_match_call_linearSearch_requires
the whole run readable, and a read past the match|s{^/\*\@ requires .*?\\valid_read\(run \+ i\);}{/*\@ requires \\valid_read(run + (0 .. count - 1));}ms; s{if \(run\[index\] == value\)}{if (run[index] == value && (index + 1 == count ? 1 : run[index + 1] == run[index + 1]))}|typed_first_match_call_linearSearch_2_requires
a contract that leaves the first match unsaid|s{^ *ensures \\forall integer j; 0 <= j < \\result ==> run\[j\] != value;\n}{}m|typed_first_match_assert_3
an old main under #if 0|s{^(int main\(\) \{)}{#if 0\nint main() {\n  const std::int32_t list[] = {2, 4, 6};\n  std::cout << "Enter a number: ";\n}\n#endif\n\n$1}m|a # outside an #include <header> line
EOF
  exit $status
fi

cmake -DSOURCE="$source" -P "$here/../cmake/Facts.cmake" >/dev/null 2>"$work/log" || {
  cat "$work/log"
  echo "FAIL: $source is not one text for every build and the proof"
  exit 1
}
# From the contract's first line to the end of the function, a } alone on
# its line.
function=$(awk '/^\/\*@/ { text = "" } { text = text $0 "\n" }
  /^std::int32_t linearSearch\(/ { found = 1 }
  found && /^}$/ { printf "%s", text; exit }' "$source")
for part in '^/\*@ requires' 'assigns \\nothing;' 'loop variant' '^std::int32_t linearSearch[(]'; do
  grep -q -- "$part" <<<"$function" || {
    echo "FAIL: $source holds no linearSearch with its contract and loop annotations (no ${part//\\/})"
    exit 1
  }
done
{
  echo "#include <stdint.h>"
  echo "${function//std::/}"
} >"$work/linearsearch.c"

# What a caller may count on, from the function's description: -1 for a
# count of 0 or less, which reads nothing; the first match's index, where
# the run need be readable only up to it, and the run left as it was; -1
# where no element within the count matches.
cat >"$work/client.c" <<'EOF'
#include <stdint.h>

int32_t linearSearch(const int32_t *run, int32_t count, int32_t value);

/*@ terminates \true; assigns \nothing; */
void counts_that_read_nothing(void) {
  const int32_t *nowhere = (const int32_t *)0;
  int32_t found = linearSearch(nowhere, 0, 3);
  //@ assert found == -1;
  found = linearSearch(nowhere, -1, 3);
  //@ assert found == -1;
  found = linearSearch(nowhere, INT32_MIN, 3);
  //@ assert found == -1;
}

/*@ terminates \true; assigns \nothing; */
void first_match(void) {
  int32_t list[5] = {3, 7, 1, 9, 5};
  int32_t found = linearSearch(list, 5, 9);
  //@ assert found == 3;
  //@ assert list[0] == 3 && list[1] == 7 && list[2] == 1 && list[3] == 9 && list[4] == 5;
  int32_t up_to_the_match[3] = {3, 7, 1};
  found = linearSearch(up_to_the_match, 5, 1);
  //@ assert found == 2;
  int32_t twice[3] = {4, 8, 4};
  found = linearSearch(twice, 3, 4);
  //@ assert found == 0;
  int32_t extremes[3] = {INT32_MAX, -1, INT32_MIN};
  found = linearSearch(extremes, 3, -1);
  //@ assert found == 1;
  found = linearSearch(extremes, 3, INT32_MIN);
  //@ assert found == 2;
}

/*@ terminates \true; assigns \nothing; */
void no_match(void) {
  int32_t list[5] = {3, 7, 1, 9, 5};
  int32_t found = linearSearch(list, 5, 4);
  //@ assert found == -1;
  found = linearSearch(list, 3, 9);
  //@ assert found == -1;
}
EOF

# Why3 and Frama-C keep their settings and caches in the folder alone.
export HOME=$work XDG_CACHE_HOME=$work/cache WHY3CONFIG=$work/why3.conf
cd "$work"
why3 config detect >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
status=0
frama-c -wp -wp-rte -wp-prover z3-ce -wp-timeout "$timeout" -wp-warn-key '*=abort' \
  -kernel-warn-key '*=abort' linearsearch.c client.c >"$work/log" 2>&1 || status=$?
cat "$work/log"
goals=$(sed -n 's/^\[wp\] Proved goals: *\([0-9]*\) \/ \([0-9]*\)$/\1 \2/p' "$work/log")
read -r proved total <<<"${goals:-0 0}"
unproved=$(sed -n '/: Valid/d; s/^\[wp\] \[[A-Za-z]*\] Goal \([^ ]*\).*/\1/p' "$work/log")
if [ "$total" -eq 0 ] || [ "$proved" -ne "$total" ]; then
  echo "FAIL: WP proved $proved of $total goals of linearSearch's contract and its client; not proved: ${unproved//$'\n'/ }"
  exit 1
fi
# Frama-C's own warnings, as "[wp] FILE:LINE: Warning:".
if [ $status -ne 0 ] || grep -q -E '^\[[a-z:-]+\] .*(Warning|Error)' "$work/log"; then
  echo "FAIL: Frama-C warned, or failed, on linearSearch or its client"
  exit 1
fi
echo "proof.sh: WP proved all $total goals of linearSearch's contract and its client"
