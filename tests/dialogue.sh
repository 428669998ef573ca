#!/usr/bin/env bash
# Runs the real linearsearch program once and checks every byte it writes,
# what it writes to standard error, and its exit status.
#
# usage: dialogue.sh [--eol ESCAPES] CHECK [ARG...] -- COMMAND [ARG...]
#
# COMMAND runs the program, behind an emulator such as wine where it is built
# for another platform. --eol gives the line end the program writes, in
# printf escapes: \n (the default), or \r\n where standard output is a
# Windows text stream. CHECK is one of:
#
#   answers INPUT LINE  INPUT, a printf format (\n, \t and \r are escapes),
#                       arrives on a pipe; the output is the prompt, LINE
#                       and a line end; status 0
#   prompts-first       the prompt arrives before any input is written
#   closed-input        standard input is closed: answered as for no number
#   long-input          64 MiB of white space before the number: answered,
#                       and the memory used does not grow with it
#   full-device         standard output is /dev/full: status 1 and the
#                       write-error line on standard error
#   closed-output       standard output is closed: likewise
#
# Every check but the write failures also wants standard error empty. The
# exit status is 0 when the check holds, 77 when it cannot run here (CTest
# shows the test as skipped), and 1 otherwise.

set -u

prompt='Enter the element to search: '
eol='\n'
if [ "${1-}" = --eol ]; then
  eol=$2
  shift 2
fi
check=${1:?usage: dialogue.sh [--eol ESCAPES] CHECK [ARG...] -- COMMAND...}
shift
args=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  args+=("$1")
  shift
done
shift
program=("$@")
[ ${#program[@]} -gt 0 ] || { echo "dialogue.sh: no program to run" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

skip() {
  echo "SKIP: $*"
  exit 77
}

show() {
  echo "--- $1:"
  od -An -c "$2"
}

# Checks that standard output is exactly the prompt followed by the line,
# that the status is 0 and that nothing went to standard error.
expect_answer() {
  local line=$1 status=$2
  printf '%s%s' "$prompt" "$line" >"$work/expected"
  printf "$eol" >>"$work/expected"
  if ! cmp -s "$work/expected" "$work/out"; then
    show expected "$work/expected"
    show written "$work/out"
    fail "standard output is not the prompt and \"$line\""
  fi
  [ "$status" -eq 0 ] || fail "exit status $status, not 0"
  if [ -s "$work/err" ]; then
    show "standard error" "$work/err"
    fail "standard error is not empty"
  fi
}

# Checks that the program failed with status 1 and said why on standard error.
expect_write_error() {
  local status=$1
  [ "$status" -eq 1 ] || fail "exit status $status, not 1"
  printf 'linearsearch: write error on standard output' >"$work/expected"
  printf "$eol" >>"$work/expected"
  if ! cmp -s "$work/expected" "$work/err"; then
    show expected "$work/expected"
    show written "$work/err"
    fail "standard error does not give the write error"
  fi
}

# The high-water mark of a process's resident memory, in KiB.
peak_memory() {
  awk '/^VmHWM:/ { print $2 }' "/proc/$1/status"
}

# White space of every kind the read skips: blanks, tabs and line breaks.
white_space() {
  yes $'  \t ' | head -c "$1"
}

case $check in
answers)
  [ ${#args[@]} -eq 2 ] || fail "answers takes INPUT and LINE"
  printf -- "${args[0]}" | "${program[@]}" >"$work/out" 2>"$work/err"
  expect_answer "${args[1]}" "${PIPESTATUS[1]}"
  ;;

prompts-first)
  # Through named pipes the test holds back the input until the prompt has
  # been read, as a user at a terminal does.
  mkfifo "$work/in" "$work/from"
  "${program[@]}" <"$work/in" >"$work/from" 2>"$work/err" &
  pid=$!
  exec 3>"$work/in" 4<"$work/from"
  if ! IFS= read -r -N ${#prompt} -t 30 -u 4 shown; then
    kill "$pid" 2>/dev/null
    fail "no prompt within 30 seconds while the program waits for input"
  fi
  [ "$shown" = "$prompt" ] || fail "the prompt reads \"$shown\""
  printf '9\n' >&3
  exec 3>&-
  { printf '%s' "$shown"; cat <&4; } >"$work/out"
  wait "$pid"
  expect_answer 'Element 9 found at index 3' $?
  ;;

closed-input)
  "${program[@]}" <&- >"$work/out" 2>"$work/err"
  expect_answer 'Element 0 not found' $?
  ;;

long-input)
  # Memory is sampled while the program reads: once it has taken in the
  # first MiB, and again when it has taken in all 64 (a writer to a pipe
  # waits until the reader has drained all but the pipe's small buffer).
  mkfifo "$work/in"
  "${program[@]}" <"$work/in" >"$work/out" 2>"$work/err" &
  pid=$!
  exec 3>"$work/in"
  white_space $((1 << 20)) >&3
  [ -r "/proc/$pid/status" ] || { exec 3>&-; wait "$pid"; skip "no /proc to read memory use from"; }
  early=$(peak_memory "$pid")
  white_space $((63 << 20)) >&3
  late=$(peak_memory "$pid")
  printf '5\n' >&3
  exec 3>&-
  wait "$pid"
  expect_answer 'Element 5 found at index 4' $?
  growth=$((late - early))
  echo "peak resident memory: $early KiB after 1 MiB of input, $late KiB after 64 MiB"
  [ "$growth" -lt 8192 ] || fail "memory grew by $growth KiB while reading white space"
  ;;

full-device)
  [ -w /dev/full ] || skip "no /dev/full"
  printf '9\n' | "${program[@]}" >/dev/full 2>"$work/err"
  expect_write_error "${PIPESTATUS[1]}"
  ;;

closed-output)
  printf '9\n' | "${program[@]}" >&- 2>"$work/err"
  expect_write_error "${PIPESTATUS[1]}"
  ;;

*)
  echo "dialogue.sh: unknown check '$check'" >&2
  exit 2
  ;;
esac
