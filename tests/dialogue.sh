#!/usr/bin/env bash
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Runs the real linearsearch program and checks every byte it writes, what
# it writes to standard error, and its exit status. It is the one reader of
# dialogue.table, the table of the program's answers.
#
# usage: dialogue.sh names
#        dialogue.sh [--eol ESCAPES] [--memcheck VALGRIND] CHECK [NAME]
#                    -- COMMAND [ARG...]
#
# COMMAND runs the program, behind an emulator such as wine where it is built
# for another platform. --eol gives the line end the program writes, in
# printf escapes: \n (the default), or \r\n where standard output is a
# Windows text stream. --memcheck runs the program under valgrind's memory
# checker, whose own messages go to a log of their own, shown when the check
# fails; an error it finds makes the exit status 99. CHECK is one of:
#
#   names               prints the name of every row of the table
#   row NAME            the row NAME of the table: its input arrives on a
#                       pipe; the output is the prompt, the row's line and a
#                       line end; status 0
#   rows                every row of the table, one after another; fails if
#                       any does
#   document FILE       every row of the table of unusual input that FILE
#                       shows its reader: README.md, the manual page's
#                       source (*.1.in) or the Windows README's (*.txt.in)
#   prompts-first       the prompt arrives before any input is written
#   long-input          64 MiB of white space before the number: answered,
#                       and the memory used does not grow with it
#   long-number         a number of 70 million digits under a limit of
#                       100 MB of address space: answered, or the read
#                       fails with status 1 and the read-error line; never
#                       answered as 0
#   directory-input     standard input is a directory, which cannot be read:
#                       the prompt alone, status 1 and the read-error line
#                       on standard error
#   closed-input        standard input is closed: likewise
#   write-only-input    standard input is open for writing only: likewise
#   full-device         standard output is /dev/full: status 1 and the
#                       write-error line on standard error
#   closed-output       standard output is closed: likewise
#   answer-too-large    standard output is a file that cannot grow past the
#                       prompt, so only the answer is lost: likewise
#   reader-leaves       standard output is a pipe whose reader closes it
#                       once it has read the prompt: likewise
#
# Every check but the failures also wants standard error empty. The exit
# status is 0 when the check holds, 77 when it cannot run here (CTest shows
# the test as skipped), 1 otherwise, and 2 on a mistake in the table or the
# command line.

set -u

table=$(dirname "$0")/dialogue.table
prompt='Enter the element to search: '
eol='\n'
memcheck=()
while :; do
  case ${1-} in
  --eol) eol=$2 ;;
  --memcheck) memcheck=("$2" --quiet --error-exitcode=99 --leak-check=full
    --track-origins=yes) ;;
  *) break ;;
  esac
  shift 2
done
printf -v eol '%b' "$eol"
check=${1:?usage: dialogue.sh [--eol ESCAPES] [--memcheck VALGRIND] CHECK [NAME] -- COMMAND...}
shift

# Reads the table: prints each row's name, input and line, each trimmed of
# the blanks around it, one field a line. Blank lines and lines that begin
# with # are skipped.
read_table() {
  local text number=0 fields field
  local -A seen
  while IFS= read -r text || [ -n "$text" ]; do
    number=$((number + 1))
    [[ $text =~ ^[[:space:]]*(#|$) ]] && continue
    if ! [[ $text =~ ^([^|]*)\|([^|]*)\|(.*)$ ]]; then
      echo "dialogue.sh: $table:$number: not a row: $text" >&2
      return 2
    fi
    fields=()
    for field in 1 2 3; do
      text=${BASH_REMATCH[field]}
      text=${text#"${text%%[![:space:]]*}"}
      fields+=("${text%"${text##*[![:space:]]}"}")
    done
    # The name is a test's name: letters, digits and - . _, once each.
    if ! [[ ${fields[0]} =~ ^[A-Za-z0-9._-]+$ ]]; then
      echo "dialogue.sh: $table:$number: the row's name '${fields[0]}' is not a name of letters, digits, -, . and _" >&2
      return 2
    fi
    if [ -n "${seen[${fields[0]}]-}" ]; then
      echo "dialogue.sh: $table:$number: a second row named ${fields[0]}" >&2
      return 2
    fi
    seen[${fields[0]}]=1
    printf '%s\n' "${fields[@]}"
  done <"$table"
}

rows=()
mapfile -t rows < <(read_table)
wait $! || exit 2

if [ "$check" = names ]; then
  for ((i = 0; i < ${#rows[@]}; i += 3)); do
    echo "${rows[i]}"
  done
  exit 0
fi

args=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  args+=("$1")
  shift
done
shift
[ $# -gt 0 ] || { echo "dialogue.sh: no program to run" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

program=("$@")
if [ ${#memcheck[@]} -gt 0 ]; then
  program=("${memcheck[@]}" "--log-file=$work/memcheck.log" "$@")
fi

fail() {
  echo "FAIL: $*"
  if [ -s "$work/memcheck.log" ]; then
    echo "--- valgrind:"
    cat "$work/memcheck.log"
  fi
  exit 1
}

skip() {
  echo "SKIP: $*"
  exit 77
}

# Checks that FILE holds exactly the bytes TEXT; else shows both and fails,
# saying WHY.
expect() {
  local file=$1 text=$2 why=$3
  printf '%s' "$text" >"$work/expected"
  cmp -s "$work/expected" "$file" && return
  echo "--- expected:"
  od -An -c "$work/expected"
  echo "--- written:"
  od -An -c "$file"
  fail "$why"
}

expect_status() {
  [ "$2" -eq "$1" ] || fail "exit status $2, not $1"
}

# Checks that standard output is exactly the prompt followed by the line,
# that the status is 0 and that nothing went to standard error.
expect_answer() {
  expect "$work/out" "$prompt$1$eol" "standard output is not the prompt and \"$1\""
  expect_status 0 "$2"
  expect "$work/err" "" "standard error is not empty"
}

# Checks that the program failed with status 1 and said why on standard error.
expect_error() {
  expect_status 1 "$2"
  expect "$work/err" "linearsearch: $1$eol" "standard error does not say \"$1\""
}

# Checks that the program wrote its prompt and nothing more, then failed for
# want of input.
expect_read_error() {
  expect "$work/out" "$prompt" "standard output is not the prompt alone"
  expect_error "read error on standard input" "$1"
}

expect_write_error() {
  expect_error "write error on standard output" "$1"
}

# Sends the program, on a pipe, what printf writes with the format $1 and
# the argument $2, and checks that it answers with the line $3.
answer() {
  # shellcheck disable=SC2059 # the format is one of the callers' own
  printf "$1" "$2" | "${program[@]}" >"$work/out" 2>"$work/err"
  expect_answer "$3" "${PIPESTATUS[1]}"
}

# Runs the row at index $1 of rows: its input, sent as data (a backslash
# escape such as \n is a line break, a % is itself).
answer_row() {
  answer '%b' "${rows[$1 + 1]}" "${rows[$1 + 2]}"
}

# Prints the table of unusual input that the document $1 shows, a row a
# line: the input as the reader sees it, a tab, and the answer. Each format
# has its own reader; each prints the cells as written.
document_table() {
  case $1 in
  *.md)
    # The first table after the heading: | `input` | answer |
    awk '/^## Unusual input/ { section = 1; next }
      section && /^## / { exit }
      section && /^\|/ { if (++row > 2) { sub(/^\| */, ""); sub(/ *\| *$/, "")
        sub(/ *\| */, "\t"); print }; next }
      section && row && !/^\|/ { exit }' "$1"
    ;;
  *.1.in)
    # The tbl table of its section, after the heading row and its rule:
    # \f(CRinput\fP, a tab, the answer; \- is a minus sign. The input is
    # put in backquotes, as the README writes it, which are no expansion.
    # shellcheck disable=SC2016
    awk '/^\.SS Unusual input/ { section = 1; next }
      section && /^\.TE/ { exit }
      section && /^\.TS/ { table = 1; next }
      table && ruled { print }
      table && /^_$/ { ruled = 1 }' "$1" |
      sed -e 's/\\-/-/g' -e 's/\\f(CR\([^\]*\)\\fP/`\1`/'
    ;;
  *.txt.in)
    # The indented block of its section: input, two blanks or more, answer;
    # every input but a description is itself.
    awk '/^Unusual input$/ { section = 1; next }
      section && /^    / { block = 1; sub(/^ +/, ""); sub(/  +/, "\t"); print; next }
      block { exit }' "$1" | awk -F '\t' -v OFS='\t' '$1 != "end of input" { $1 = "`" $1 "`" } 1'
    ;;
  *)
    echo "dialogue.sh: no reader for the document $1" >&2
    return 2
    ;;
  esac
}

# Runs every row of the table that the document $1 shows: an input in
# backquotes is typed, then Enter; "end of input" is input that ends before
# any number. A remark in brackets after the answer is not part of it.
answer_document() {
  local table input answer failed=0
  table=$(document_table "$1") || exit 2
  [ -n "$table" ] || { echo "dialogue.sh: no table of unusual input in $1" >&2; exit 2; }
  while IFS=$'\t' read -r input answer; do
    case $input in
    '`'*'`')
      input=${input#'`'}
      input=${input%'`'}$'\n'
      ;;
    'end of input') input= ;;
    *)
      echo "dialogue.sh: $1: no input that a test can send in the row '$input'" >&2
      exit 2
      ;;
    esac
    answer=${answer% (*)}
    if (answer '%s' "$input" "$answer") >"$work/row"; then
      echo "ok: ${input@Q} answers $answer"
    else
      echo "FAILED: ${input@Q}"
      cat "$work/row"
      failed=1
    fi
  done <<<"$table"
  exit $failed
}

# Reads the prompt from the pipe on descriptor 4 into $shown, as the program
# with process ID $1 waits for input; fails if it does not come.
read_prompt() {
  if ! IFS= read -r -N ${#prompt} -t 30 -u 4 shown; then
    kill "$1" 2>/dev/null
    fail "no prompt within 30 seconds while the program waits for input"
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
row)
  [ ${#args[@]} -eq 1 ] || { echo "dialogue.sh: row takes a NAME" >&2; exit 2; }
  for ((i = 0; i < ${#rows[@]}; i += 3)); do
    [ "${rows[i]}" = "${args[0]}" ] && { answer_row $i; exit 0; }
  done
  echo "dialogue.sh: no row named '${args[0]}' in $table" >&2
  exit 2
  ;;

rows)
  failed=0
  for ((i = 0; i < ${#rows[@]}; i += 3)); do
    if (answer_row $i) >"$work/row"; then
      echo "ok: ${rows[i]}"
    else
      echo "FAILED: ${rows[i]}"
      cat "$work/row"
      failed=1
    fi
  done
  exit $failed
  ;;

document)
  [ ${#args[@]} -eq 1 ] || { echo "dialogue.sh: document takes a FILE" >&2; exit 2; }
  answer_document "${args[0]}"
  ;;

prompts-first)
  # Through named pipes the test holds back the input until the prompt has
  # been read, as a user at a terminal does.
  mkfifo "$work/in" "$work/from"
  "${program[@]}" <"$work/in" >"$work/from" 2>"$work/err" &
  pid=$!
  exec 3>"$work/in" 4<"$work/from"
  read_prompt "$pid"
  [ "$shown" = "$prompt" ] || fail "the prompt reads \"$shown\""
  printf '9\n' >&3
  exec 3>&-
  { printf '%s' "$shown"; cat <&4; } >"$work/out"
  wait "$pid"
  expect_answer 'Element 9 found at index 3' $?
  ;;

directory-input)
  "${program[@]}" </ >"$work/out" 2>"$work/err"
  expect_read_error $?
  ;;

closed-input)
  "${program[@]}" <&- >"$work/out" 2>"$work/err"
  expect_read_error $?
  ;;

write-only-input)
  "${program[@]}" 0>"$work/in" >"$work/out" 2>"$work/err"
  expect_read_error $?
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

long-number)
  # 70 million digits 0, then 5. libstdc++ reads them in constant memory and
  # answers 5; libc++ keeps every digit in a string, which the limit lets
  # grow to no more than about 64 MiB, and then sets the stream's badbit:
  # the program must report the failed read, not answer the 0 it began
  # with.
  command -v prlimit >/dev/null || skip "no prlimit to limit the memory"
  { head -c 70000000 /dev/zero | tr '\0' 0; printf '5\n'; } |
    prlimit --as=100000000 "${program[@]}" >"$work/out" 2>"$work/err"
  status=${PIPESTATUS[1]}
  if [ "$status" -eq 1 ]; then
    expect_read_error "$status"
    echo "the read failed for want of memory, and said so"
  else
    expect_answer 'Element 5 found at index 4' "$status"
  fi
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

answer-too-large)
  # Writing past the limit fails with EFBIG once SIGXFSZ is ignored, as it
  # then stays in the program. The limit binds every file the program
  # writes, so standard error goes to a pipe instead.
  command -v prlimit >/dev/null || skip "no prlimit to limit the file size"
  mkfifo "$work/errors"
  cat "$work/errors" >"$work/err" &
  (
    trap '' XFSZ
    printf '9\n' | prlimit --fsize=${#prompt} "${program[@]}" >"$work/out" 2>"$work/errors"
    exit "${PIPESTATUS[1]}"
  )
  status=$?
  wait
  expect "$work/out" "$prompt" "standard output is not the prompt alone"
  expect_write_error "$status"
  ;;

reader-leaves)
  # With SIGPIPE ignored, as it then stays in the program, the answer's
  # write fails with EPIPE instead of ending the process.
  mkfifo "$work/in" "$work/from"
  (
    trap '' PIPE
    exec "${program[@]}" <"$work/in" >"$work/from" 2>"$work/err"
  ) &
  pid=$!
  exec 3>"$work/in" 4<"$work/from"
  read_prompt "$pid"
  exec 4<&-
  printf '9\n' >&3
  exec 3>&-
  wait "$pid"
  expect_write_error $?
  ;;

*)
  echo "dialogue.sh: unknown check '$check'" >&2
  exit 2
  ;;
esac
