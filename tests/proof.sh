#!/usr/bin/env bash
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Proves with Frama-C's WP that linearSearch meets its ACSL contract, and
# that the contract gives every caller what the function's description
# promises. cmake/Facts.cmake first refuses a source that is not one text
# for every reader (its header says what), or whose main calls
# linearSearch but once, where the call is evaluated. The function's text,
# with its contract, is then read as C (std:: dropped, <stdint.h> for the
# types), and WP must prove, with Z3 through Why3, with no warning, under
# the data models of x86-64 and of 32-bit x86, and refusing an order of
# side effects that C and C++ leave unspecified, every goal of the
# function and every assertion of the client below. It says nothing of
# what the compiler makes of the text, nor of main, whose dialogue the
# tests hold. It exits 77 where Frama-C, Why3, Z3 or CMake is missing.
#
#   tests/proof.sh SOURCE-FILE           proves (CTest's source.proof)
#   tests/proof.sh --faults [--proved] [--part K/N] SOURCE-FILE
#                                        proves SOURCE-FILE, or takes it as
#                                        proved with --proved, then shows
#                                        that each fault of the table at the
#                                        end, or with --part every N-th from
#                                        the K-th, is refused for the cause
#                                        it names (CTest's
#                                        source.proof-faults.K, side by side
#                                        after source.proof)
#
# A fault's false goal takes its prover to the time limit, 1 s, where a
# true goal of this function takes tens of milliseconds: the source and
# its faults are proved at the one limit, so that no fault is refused for
# a goal that the source's proof, too, would need longer for.

set -euo pipefail
usage="usage: tests/proof.sh [--faults [--proved] [--part K/N]] [--timeout SECONDS] [--c-edit PERL] SOURCE-FILE"
faults=no proved=no part=1/1 timeout=1 c_edit=""
[ "${1-}" != --faults ] || { faults=yes; shift; }
[ $faults = no ] || [ "${1-}" != --proved ] || { proved=yes; shift; }
[ $faults = no ] || [ "${1-}" != --part ] || { part=${2:?$usage}; shift 2; }
if ! [[ $part =~ ^([1-9][0-9]*)/([1-9][0-9]*)$ ]] || [ "${BASH_REMATCH[1]}" -gt "${BASH_REMATCH[2]}" ]; then
  echo "$usage" >&2
  exit 2
fi
[ "${1-}" != --timeout ] || { timeout=${2:?$usage}; shift 2; }
# A fault made in the C text that the proof reads, past the source's checks.
[ "${1-}" != --c-edit ] || { c_edit=${2:?$usage}; shift 2; }
[ $# -eq 1 ] || { echo "$usage" >&2; exit 2; }
source=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=/dev/null # packaging/folder.sh, shellchecked on its own
. "$here/../packaging/folder.sh"
for needed in frama-c why3 z3 cmake; do
  command -v "$needed" >/dev/null || { echo "SKIP: no $needed (Debian's frama-c-base, why3, z3 and cmake)"; exit 77; }
done

work=""
trap '[ -z "$work" ] || rm -rf "$work"' EXIT
trap 'exit 1' INT TERM HUP
new_folder work "${TMPDIR:-/tmp}" proof

if [ $faults = yes ]; then
  # A fault counts as refused only where the source itself is proved.
  if [ $proved = yes ]; then
    echo "ok: $source is proved, as given"
  elif ! log=$(bash "$0" --timeout "$timeout" "$source" 2>&1); then
    echo "$log"
    echo "FAIL: $source itself is not proved, so no refusal of a fault shows anything"
    exit 1
  else
    echo "ok: $source is proved"
  fi
  # Each fault: a name, where it is made (the source, or the C text that
  # the proof reads), the Perl that makes it, and what the refusal must say.
  status=0
  row=0 made=0
  while IFS='|' read -r name on edit expected; do
    row=$((row + 1))
    [ $(((row - ${part%/*}) % ${part#*/})) -eq 0 ] || continue
    made=$((made + 1))
    cp "$source" "$work/linearsearch.cpp"
    options=(--timeout "$timeout")
    if [ "$on" = source ]; then
      perl -0pi -e "$edit" "$work/linearsearch.cpp"
      if cmp -s "$source" "$work/linearsearch.cpp"; then
        echo "FAIL: $name: the edit changed nothing in $source"
        status=1
        continue
      fi
    else
      options+=(--c-edit "$edit")
    fi
    log=$(bash "$0" "${options[@]}" "$work/linearsearch.cpp" 2>&1) && refused=no || refused=yes
    # CMake breaks its messages' lines.
    if [ "$refused" = yes ] && tr -s ' \n' '  ' <<<"$log" | grep -q -F -- "$expected"; then
      echo "ok: $name: refused ($expected)"
    else
      echo "$log"
      echo "FAIL: $name: not refused with \"$expected\""
      status=1
    fi
  done <<'EOF'
two texts, the proved one under #ifdef __FRAMAC__|source|s{^(/\*\@ requires)}{#ifdef __FRAMAC__\n$1}m; s{^(\}\n)(\nint main)}{$1#else\nstd::int32_t linearSearch(const std::int32_t *run, std::int32_t count, std::int32_t value) {\n  std::int32_t last = -1;\n  for (std::int32_t index = 0; index < count; ++index)\n    if (run[index] == value)\n      last = index;\n  return last;\n}\n#endif\n$2}m|a # outside an #include <header> line
a branch only C++ sees|source|s{^(    if \(run\[index\] == value\))}{#ifdef __cplusplus\n    if (count > 1000 && index == count - 1)\n      break;\n#endif\n$1}m|a # outside an #include <header> line
a line joined to the next|source|s{^(    if \(run\[index\] == value\))}{    // stops early \\\n    if (index == 4) break;\n$1}m|a line that ends in a backslash
no end|source|s{^(  // clang-format on\n)}{$1  /*\@ loop assigns \\nothing; */\n  while (count < 0) {\n  }\n}m|typed_linearSearch_terminates
a precondition the program does not meet|source|s{^(    terminates \\true;)}{    requires count <= 1;\n$1}m|typed_any_call_call_linearSearch_requires
the whole run readable, and a read past the match|source|s{^/\*\@ requires .*?\\valid_read\(run \+ i\);}{/*\@ requires \\valid_read(run + (0 .. count - 1));}ms; s{if \(run\[index\] == value\)}{if (run[index] == value && (index + 1 < count && run[index + 1] == value) == (index + 1 < count && run[index + 1] == value))}|typed_any_call_call_linearSearch_requires
a contract that leaves the first match unsaid|source|s{^ *ensures \\forall integer j; 0 <= j < \\result ==> run\[j\] != value;\n}{}m|typed_any_call_assert_first_match
an old main under #if 0|source|s{^(int main\(\) \{)}{#if 0\nint main() {\n  const std::int32_t list[] = {2, 4, 6};\n  std::cout << "Enter a number: ";\n}\n#endif\n\n$1}m|a # outside an #include <header> line
a contract narrowed, with a wrong answer where it no longer holds|source|s{^(    terminates \\true;)}{    requires value != 1234567;\n$1}m; s{^(  // clang-format on\n)}{$1  if (value == 1234567)\n    return 0;\n}m|typed_any_call_call_linearSearch_requires
a decoy: the proved function in a namespace, another that main calls|source|s{^(/\*\@ requires)}{namespace proved \{\n$1}m; s{^(\}\n)(\nint main)}{$1\}\nstd::int32_t linearSearch(const std::int32_t *run, std::int32_t count, std::int32_t value) {\n  return count > 0 && run[0] == value ? 0 : -1;\n}\n$2}m|at its top level the source holds only #include <header> lines, one linearSearch and main
a second linearSearch, in main|source|s{^(  std::int32_t value = 0;\n)}{$1  auto linearSearch = [](const std::int32_t *, std::int32_t, std::int32_t) { return 0; };\n}m|main calls linearSearch only as the initialiser of a std::int32_t
a second call of linearSearch|source|s{^(  const std::int32_t index = linearSearch\(list, count, value\);\n)}{$1  const std::int32_t again = linearSearch(list, count, value);\n}m|linearSearch named 3 times
a branch that C and C++ read apart|source|s{^(  // clang-format on\n)}{$1  if (sizeof('a') == 1 && value == 7)\n    return -1;\n}m|in linearSearch, sizeof is not among the tokens that C and C++ read alike
a cast|source|s{return index;}{return (std::int32_t)index;}|std::int32_t is followed by ), where only the name it declares may follow it
a branch that the 32-bit data model takes|c|s{^(  // clang-format on\n)}{$1  if (sizeof(long) == 4 && value == 1234567)\n    return 0;\n}m|under -machdep x86_32, WP proved
a comment that ends in a backslash and a blank|source|s{^(  std::int32_t value = 0;\n)}{  // joined \\ \n  std::cout << "Wrong prompt: ";\n$1}m|a line that ends in a backslash
a carriage return, which ends a comment for the compilers|source|s{^(  // clang-format on\n)}{$1  // C and C++ alike\rif (sizeof('a') == 1 && value == 1234567) return 0;\n}m|a byte 0x0d, where the source holds only printable ASCII and line feeds
a backslash and a form feed, which join two lines|source|s{^(  std::int32_t value = 0;\n)}{  // joined \\\f\n  std::cout << "Wrong prompt: ";\n$1}m|a byte 0x0c, where the source holds only printable ASCII and line feeds
a backslash and a vertical tab, which join two lines|source|s{^(  std::int32_t value = 0;\n)}{  // joined \\\x0b\n  std::cout << "Wrong prompt: ";\n$1}m|a byte 0x0b, where the source holds only printable ASCII and line feeds
a digraph that ends main, and a function after it|source|s{\n  return 0;\n\}\n\z}{\n  return 0;\n%>\nint f() {\n  return 0;\n}\n}|a digraph, which the compilers read as a brace or bracket
a trigraph that joins a comment to the next line|source|s{^(    if \(run\[index\] == value\))}{    // stops early ??/\n    if (index == 4) break;\n$1}m|a trigraph, which some compilers read as another character
an alternative token|source|s{^(    if \(run\[index\] == value\))}{    if (index > 1000 and run[index] != value)\n      break;\n$1}m|the alternative token and, which C reads as a name
an order of side effects that C and C++ leave unspecified|source|s{^(  // clang-format on\n)}{$1  std::int32_t k[1] = {0};\n  if (value == 1234567 && count > 0 && run[0] == value)\n    return 0 - *k + (k[0] = 1);\n}m|Unspecified sequence with side effect
main's call inside sizeof, and a search of main's own|source|s{const std::int32_t index = linearSearch\(list, count, value\);}{static_cast<void>(sizeof(linearSearch(list, count, value)));\n  std::int32_t index = -1;\n  for (std::int32_t at = 0; at < count; ++at)\n    if (list[at] == value && index == -1)\n      index = at;}|main calls linearSearch only as the initialiser of a std::int32_t, at its own block's level, where the call is evaluated
main's call inside decltype|source|s{const std::int32_t index = linearSearch\(list, count, value\);}{using Found = decltype(linearSearch(list, count, value));\n  Found index = -1;}|main calls linearSearch only as the initialiser of a std::int32_t
EOF
  [ $made -gt 0 ] || { echo "FAIL: part $part of the faults holds none"; status=1; }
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

[ -z "$c_edit" ] || perl -0pi -e "$c_edit" "$work/linearsearch.c"

# What a caller may count on, from the function's description, for every
# call it allows: the run need be readable only up to the first element
# equal to the value, or up to the count where none is; the call returns
# that element's index, or -1 where there is none, and changes nothing. A
# count of 0 or less reads nothing, as the calls on no run at all show.
cat >"$work/client.c" <<'EOF'
#include <stdint.h>

int32_t linearSearch(const int32_t *run, int32_t count, int32_t value);

/*@ requires (\exists integer m; 0 <= m < count && run[m] == value &&
                (\forall integer j; 0 <= j < m ==> run[j] != value) &&
                \valid_read(run + (0 .. m))) ||
             ((\forall integer i; 0 <= i < count ==> run[i] != value) &&
                \valid_read(run + (0 .. count - 1)));
    terminates \true;
    assigns \nothing;
*/
void any_call(const int32_t *run, int32_t count, int32_t value) {
  int32_t found = linearSearch(run, count, value);
  //@ assert first_match: found == -1 || (0 <= found < count && run[found] == value && (\forall integer j; 0 <= j < found ==> run[j] != value));
  //@ assert absent_only_when_none_matches: found == -1 <==> (\forall integer i; 0 <= i < count ==> run[i] != value);
}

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
EOF

# Why3 and Frama-C keep their settings and caches in the folder alone.
export HOME=$work XDG_CACHE_HOME=$work/cache WHY3CONFIG=$work/why3.conf
cd "$work"
why3 config detect >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
for machdep in x86_64 x86_32; do
  status=0
  # -unspecified-access refuses an expression whose meaning depends on the
  # order of its side effects, which C and C++ leave to the compiler; the
  # -warn options make alarms of conversions and shifts they define apart.
  frama-c -machdep $machdep -unspecified-access -warn-signed-downcast -warn-right-shift-negative \
    -wp -wp-rte -wp-prover z3-ce -wp-timeout "$timeout" -wp-warn-key '*=abort' \
    -kernel-warn-key '*=abort' linearsearch.c client.c >"$work/log" 2>&1 || status=$?
  cat "$work/log"
  # Frama-C's own warnings, as "[wp] FILE:LINE: Warning:".
  if [ $status -ne 0 ] || grep -q -E '^\[[a-z:-]+\] .*(Warning|Error)' "$work/log"; then
    echo "FAIL: under -machdep $machdep, Frama-C warned, or failed, on linearSearch or its client"
    exit 1
  fi
  goals=$(sed -n 's/^\[wp\] Proved goals: *\([0-9]*\) \/ \([0-9]*\)$/\1 \2/p' "$work/log")
  read -r proved total <<<"${goals:-0 0}"
  unproved=$(sed -n '/: Valid/d; s/^\[wp\] \[[^]]*\] Goal \([^ ]*\).*/\1/p' "$work/log")
  if [ "$total" -eq 0 ] || [ "$proved" -ne "$total" ]; then
    echo "FAIL: under -machdep $machdep, WP proved $proved of $total goals of linearSearch's contract and its client; not proved: ${unproved//$'\n'/ }"
    exit 1
  fi
  echo "proof.sh: under -machdep $machdep, WP proved all $total goals of linearSearch's contract and its client"
done
