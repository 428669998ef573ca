#!/usr/bin/env python3
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
"""Runs the real linearsearch program and checks every byte it writes, what
it writes to standard error, its exit status, and that it ends in time. It
is the one reader of dialogue.table, the table of the program's answers,
of the platforms that each check runs on and the row it uses, and of the
documents; the prompt and the error lines it reads from the program's
source.

usage: dialogue.py names | documents | checks PLATFORM | screen NAME
       dialogue.py [--platform PLATFORM] [--memcheck VALGRIND]
                   CHECK [ARG] -- COMMAND [ARG...]

`names` prints the name of every row of the table, `documents` the path of
every document it names, `checks PLATFORM` every check that it runs on
PLATFORM; `screen NAME` prints the two lines that a user at a terminal
sees when typing the row's input. COMMAND runs the program, behind an
emulator such as wine where it is built for another platform. PLATFORM,
linux by default, is one of the table's: on wine and msvc the program is a
Windows one, which ends its lines with CRLF and leaves another rest of a
file to the next reader, and under wine the terminal check waits for wine's
console to take the terminal (see there). --memcheck runs the program
under valgrind's memory checker, whose own messages go to a log of their
own, shown when the check fails; an error it finds makes the exit status
99. CHECK is one of:

  row NAME          the row NAME of the table: its input arrives on a pipe;
                    the output is the prompt, the row's line and a line end;
                    status 0
  rows              every row of the table, one after another
  every-value       every integer from the least listed value minus 8 to
                    the greatest plus 8, and the limits: each answered as
                    the source's list says
  locale            every row again, in a locale whose numbers group their
                    digits, de_DE.UTF-8, in LANG and LC_ALL: no answer
                    changes
  document FILE     what the document FILE states of the program's facts,
                    every answer in its examples and tables run
                    (document_mistakes)
  document-faults   each fault of DOCUMENT_FAULTS, made in a copy of its
                    document, is found
  prompts-first     the prompt arrives before any input is written
  terminal          a user at a pseudo-terminal waits for the prompt, types
                    the row "fourth" and Enter, and sees the answer without
                    ever closing the input
  terminal-blank-line
                    the same, but Enter on an empty line first, after which
                    the program still waits
  terminal-end-of-input
                    the end-of-input key, Ctrl-D, at the prompt: the answer
                    of the row "empty" on the prompt's line
  arguments         the row "fourth" with arguments, which change nothing
  rest-of-file      standard input is a regular file of more than two
                    blocks: on Linux, what follows the number is left in it
                    for the next command to read; on Windows, what follows
                    the first block
  rest-of-pipe      standard input is a pipe that holds the same before the
                    program reads: what follows the first block is left in
                    it for the next reader
  interrupted       SIGINT while the program waits for input ends it, with
                    the prompt alone written
  closed-output-and-error
                    standard output and standard error are closed: status 1
  long-input        64 MiB of white space before the number: answered, and
                    the memory used does not grow with it
  long-number       a number of 70 million digits under a limit of 100 MB of
                    address space: answered, or the read fails with status 1
                    and the read-error line; never answered as 0
  directory-input   standard input is a directory, which cannot be read:
                    the prompt alone, status 1 and the read-error line on
                    standard error
  closed-input      standard input is closed: likewise
  write-only-input  standard input is open for writing only: likewise
  full-device       standard output is /dev/full: status 1 and the
                    write-error line on standard error
  closed-output     standard output is closed: likewise
  answer-too-large  standard output is a file that cannot grow past the
                    prompt, so only the answer is lost: likewise
  reader-leaves     standard output is a pipe whose reader closes it once it
                    has read the prompt, with SIGPIPE ignored: likewise
  sigpipe           the same with SIGPIPE at its default: the signal ends
                    the program, which writes nothing to standard error

Every check but the failures also wants standard error empty, and every
run of the program must end within RUN_SECONDS; a check of many runs stops
at the first that does not. A check that has not ended after
CHECK_SECONDS, under CTest's timeout, prints where it waits and the
processes it started, kills them and fails. The exit status is 0 when
the check holds, 77 when it cannot run here (CTest shows the test as
skipped), 1 otherwise, and 2 on a mistake in the table or the command line.
The temporary files are made with tempfile, and nothing is written outside
them.
"""

import contextlib
import ctypes
import faulthandler
import functools
import os
import re
import select
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback
from pathlib import Path

TABLE = Path(__file__).with_name("dialogue.table")
ROOT = Path(__file__).resolve().parent.parent
SOURCE = ROOT / "src" / "linearsearch.cpp"
FACTS = ROOT / "cmake" / "Facts.cmake"
# The documents that state the program's facts, and what each must state;
# and those that state none.
DOCUMENTS = {}
UNCHECKED = set()
# Where each row stands in the table.
ROW_LINES = {}
# The size of the blocks in which the C runtime reads standard input.
BLOCK = 0
# The lines that the program writes on standard error when it fails.
ERRORS = {}
# Each check beyond the rows: the platforms it runs on, and the name of
# the row it uses, or None.
CHECK_TABLE = {}
RUN_SECONDS = 30
ESCAPES = {"\\": b"\\", "|": b"|", "n": b"\n", "r": b"\r", "t": b"\t"}
# The platforms a check may run on (the table says which it does).
PLATFORMS = ("linux", "sanitized", "wine", "msvc")


class Mistake(Exception):
    """A mistake in the table or on the command line: status 2."""


class Failure(Exception):
    """The check does not hold: status 1."""


class Hung(Failure):
    """The program did not end in time: a check of many runs stops there,
    so that it ends before CTest's timeout."""


class Skip(Exception):
    """The check cannot run here: status 77."""


def unescape(text, where):
    """The bytes that a field of the table stands for."""
    data = bytearray()
    at = 0
    while at < len(text):
        char = text[at]
        if char != "\\":
            data += char.encode()
            at += 1
        elif text[at + 1:at + 2] in ESCAPES:
            data += ESCAPES[text[at + 1]]
            at += 2
        elif re.fullmatch(r"x[0-9A-Fa-f]{2}", text[at + 1:at + 4]):
            data.append(int(text[at + 2:at + 4], 16))
            at += 4
        else:
            raise Mistake(f"{where}: unknown escape '{text[at:at + 2]}'")
    return bytes(data)


def fields(text):
    """The fields of a line, split at each | that no backslash escapes, each
    without the blanks around it."""
    parts, start, at = [], 0, 0
    while at < len(text):
        if text[at] == "\\":
            at += 2
            continue
        if text[at] == "|":
            parts.append(text[start:at])
            start = at + 1
        at += 1
    parts.append(text[start:])
    return [part.strip(" \t") for part in parts]


def read_table():
    """The prompt, from the source, and each row's name, input and line, in
    order; the documents are kept as they are read, and the error lines and
    the block size are taken from cmake/Facts.cmake."""
    global BLOCK  # pylint: disable=global-statement
    rows = {}
    with open(TABLE, encoding="utf-8") as lines:
        for number, line in enumerate(lines, 1):
            line = line.rstrip("\n")
            where = f"{TABLE}:{number}"
            if re.fullmatch(r"\s*(#.*)?", line):
                continue
            parts = fields(line)
            if parts[0] == "document" and len(parts) == 3:
                if not Path(ROOT, parts[1]).is_file():
                    raise Mistake(f"{where}: no document {parts[1]} in the source")
                if parts[2] == "none":
                    UNCHECKED.add(parts[1])
                    continue
                if not set(parts[2].split()) <= {"list", "table", "errors"}:
                    raise Mistake(f"{where}: a document must state the list, the errors or a table, or "
                                  f"none of the program's facts: {parts[2]!r}")
                DOCUMENTS[parts[1]] = parts[2].split()
                continue
            if parts[0] == "check" and len(parts) == 4:
                name, platforms, used = parts[1], parts[2].split(), parts[3] or None
                if not platforms or not set(platforms) <= set(PLATFORMS):
                    raise Mistake(f"{where}: the check {name} runs on platforms of "
                                  f"{', '.join(PLATFORMS)}, not {parts[2]!r}")
                CHECK_TABLE[name] = (platforms, used)
                continue
            if len(parts) != 3:
                raise Mistake(f"{where}: not a row of name | input | line: {line!r}")
            name, given, answer = parts
            if not re.fullmatch(r"[A-Za-z0-9._-]+", name):
                raise Mistake(f"{where}: the row's name {name!r} is not a name of letters, "
                              "digits, -, . and _")
            if name in rows:
                raise Mistake(f"{where}: a second row named {name}")
            rows[name] = (unescape(given, where), unescape(answer, where))
            ROW_LINES[name] = where
    facts = source_facts()
    prompt = facts["prompt"].encode()
    BLOCK = facts["block"]
    ERRORS.update({kind: line.encode() for kind, line in facts["errors"].items()})
    for name, (_, used) in CHECK_TABLE.items():
        if name not in CHECKS:
            raise Mistake(f"{TABLE}: the check {name} is not one of dialogue.py's")
        if used is not None and used not in rows:
            raise Mistake(f"{TABLE}: the check {name} uses the row {used}, which is not there")
    if set(CHECKS) - set(CHECK_TABLE):
        raise Mistake(f"{TABLE}: no line for the checks {' '.join(set(CHECKS) - set(CHECK_TABLE))}")
    unlisted = sorted(set(document_files()) - set(DOCUMENTS) - UNCHECKED)
    if unlisted:
        raise Mistake(f"{TABLE}: no document line for {', '.join(unlisted)}: check it, or mark "
                      "it as one that states none of the program's facts")
    return prompt, rows


PROMPT, ROWS = b"", {}


# The tracked files that are code, data or settings, not documents: by
# their extension, whatever its case, or their name; a script is known by
# its first line, and files whose own names begin with a dot are git's and
# the checkers' settings, as is reuse's .reuse/dep5. A file under a folder
# whose name begins with a dot is a document like any other: GitHub shows
# .github/README.md as the repository's front page.
NOT_DOCUMENT = re.compile(r"\.(c|cpp|h|hpp|py|sh|cmake|json|ya?ml|mjs|js|table|rc\.in|manifest\.in)$"
                          r"|(^|/)CMakeLists\.txt$|(^|/)\.[^/]*$|(^|/)\.reuse/dep5$", re.I)


def document_files():
    """The source's documents: every file that git tracks, or, outside a
    git checkout, every file but those of build folders (the presets'
    build/, and any that holds CMake's files) and Python's caches, that is
    not NOT_DOCUMENT's."""
    # git of the source alone, whatever the environment names, and trusted
    # where another user owns the checkout.
    environment = {k: v for k, v in os.environ.items() if not k.startswith("GIT_")}
    try:
        listed = subprocess.run(["git", "-c", f"safe.directory={ROOT}", "-C", str(ROOT), "ls-files",
                                 "-z"], capture_output=True, check=True, timeout=RUN_SECONDS,
                                env=environment).stdout.decode().split("\0")
    except (OSError, subprocess.SubprocessError):
        listed = []
        for folder, folders, files in os.walk(ROOT):
            if {"CMakeCache.txt", "CMakeFiles"} & set(files + folders):
                folders[:] = files[:] = []
            folders[:] = [name for name in folders if name not in (".git", "node_modules", "__pycache__")
                          and not (Path(folder) == ROOT and name == "build")]
            listed += [os.path.relpath(os.path.join(folder, name), ROOT) for name in files]
    yield from documents_among(filter(None, listed))


def documents_among(paths):
    """The paths, relative to the source's folder, that are documents."""
    for path in paths:
        if NOT_DOCUMENT.search(path):
            continue
        with contextlib.suppress(OSError), open(Path(ROOT, path), "rb") as file:
            if file.read(2) == b"#!":
                continue
        yield path


def row(name):
    if name not in ROWS:
        raise Mistake(f"no row named {name!r} in {TABLE}")
    return ROWS[name]


def show(data):
    """Bytes as a reader can see them, every control character escaped."""
    return repr(bytes(data))[1:] if isinstance(data, (bytes, bytearray)) else repr(data)


class Program:
    """The program under test, and the temporary folder of the check."""

    def __init__(self, command, platform, valgrind, tmp):
        self.command = command
        windows = platform in ("wine", "msvc")
        # wine's console takes the terminal only once the read has begun.
        self.console_takes_terminal = platform == "wine"
        self.eol = b"\r\n" if windows else b"\n"
        self.windows = windows
        self.tmp = tmp
        self.log = os.path.join(tmp, "memcheck.log")
        self.environment = dict(os.environ)
        self.memcheck = []
        if valgrind:
            # valgrind makes its temporary files in the check's folder too.
            self.environment["TMPDIR"] = tmp
            # Without --track-origins, which names where an uninitialised
            # value came from and costs a third of each run, nor the frames
            # of inlined calls, which an unoptimised build hardly has and
            # whose reading slows each start: a failure is found
            # the same, and run again with them by hand to trace.
            self.memcheck = [valgrind, "--quiet", "--error-exitcode=99", "--leak-check=full",
                             "--read-inline-info=no", f"--log-file={self.log}"]

    def argv(self):
        return self.memcheck + self.command

    def fail(self, message, kind=None):
        if os.path.exists(self.log) and os.path.getsize(self.log):
            with open(self.log, encoding="utf-8", errors="replace") as log:
                message += "\n--- valgrind:\n" + log.read()
        raise (kind or Failure)(message)

    def run(self, data, shell_redirection=None, arguments=(), **options):
        """Runs the program, with the arguments given, on the input bytes, or
        on the standard input and output that `options` give; returns its
        status, standard output and error. A redirection of sh's, such as
        '<&-', is made by sh, which then runs the program in its place."""
        argv = self.argv() + list(arguments)
        if shell_redirection:
            argv = ["sh", "-c", f'exec "$@" {shell_redirection}', "sh"] + argv
        options.setdefault("stdout", subprocess.PIPE)
        options.setdefault("stderr", subprocess.PIPE)
        options.setdefault("env", self.environment)
        if data is not None:
            options["stdin"] = subprocess.PIPE
        try:
            with subprocess.Popen(argv, **options) as process:
                try:
                    out, err = process.communicate(data, timeout=RUN_SECONDS)
                except subprocess.TimeoutExpired:
                    ended = process.poll() is not None
                    process.kill()
                    process.wait()
                    if ended:
                        self.fail(f"the program ended, but its output did not within {RUN_SECONDS} "
                                  f"seconds: a process it left behind holds it open", Hung)
                    self.fail(f"the program did not end within {RUN_SECONDS} seconds", Hung)
        except OSError as error:
            raise Mistake(f"cannot run {argv[0]}: {error}") from error
        return process.returncode, out, err

    def expect(self, *checks):
        """Fails unless each check, a triple of what, what was expected and
        what came, holds; names every one that does not."""
        wrong = [f"{what}: expected {show(expected)}, came {show(came)}"
                 for what, expected, came in checks if expected != came]
        if wrong:
            self.fail("; ".join(wrong))

    def expect_answer(self, line, status, out, err):
        self.expect(("standard output", PROMPT + line + self.eol, out),
                    ("exit status", 0, status), ("standard error", b"", err))

    def expect_error(self, message, status, err, out=None):
        """Status 1 and the message on standard error; and standard output,
        where given, the prompt alone."""
        self.expect(("exit status", 1, status), ("standard error", message + self.eol, err),
                    *([("standard output", PROMPT, out)] if out is not None else []))

    def answer(self, data, line, **options):
        self.expect_answer(line, *self.run(data, **options))


def answer_row(program, name):
    """Runs the row, and names where it stands in the table if it fails."""
    try:
        program.answer(*row(name))
    except Failure as failure:
        raise Failure(f"{failure} (the row {name}, {ROW_LINES[name]})") from None


def answer_all(program, cases, **options):
    """Runs each case, a name, an input and the line it must answer; fails
    naming every case answered wrongly."""
    failed = []
    for name, data, line in cases:
        try:
            program.answer(data, line, **options)
            print(f"ok: {name}: {show(data)} answers {line.decode()}")
        except Hung as failure:
            raise Hung(f"{name}: {failure}") from None
        except Failure as failure:
            print(f"FAILED: {name}: {failure}")
            failed.append(name)
    if failed:
        raise Failure(f"answered wrongly: {' '.join(failed)}")


def answer_rows(program, **options):
    answer_all(program, [(name, data, line) for name, (data, line) in ROWS.items()], **options)


def document_table(path, text):
    """Each row of a table that the Markdown document, of the text given,
    shows its reader with an answer in it, wherever the table stands: the
    row's input as the reader sees it, and its answer, as written; and
    whether it has the table of unusual input. (The manual page and the
    Windows README are made from the README's.)"""
    if not path.endswith(".md"):
        return [], False
    rows = [tuple(cell.strip() for cell in line.strip().strip("|").split("|", 1))
            for line in text.splitlines() if table_row(path, line) and ANSWER.search(line)]
    section = re.search(r"^## Unusual input\n(.*?)(?=^## |\Z)", text, re.M | re.S)
    return rows, bool(section and any(table_row(path, line) and ANSWER.search(line)
                                      for line in section.group(1).splitlines()))


# An answer, wherever a document shows one; and one that prose breaks over
# lines.
ANSWER = re.compile(r"Element (-?\d+) (?:found at index \d+|not found)")
BROKEN_ANSWER = re.compile(r"Element\s+-?\d+\s+(?:found\s+at\s+index\s+\d+|not\s+found)")
# The program, where an example's command line runs it.
PROGRAM_NAME = re.compile(r"(^|/)linearsearch(\.exe)?$")
# A run of three or more integers, in prose or in code: the list.
# A comma with no blank after it before three digits groups a number's
# digits (1,829,988) and separates nothing.
RUN_OF_INTEGERS = re.compile(r"(?<![\w.+-])-?\d+(?:(?:[ \t]*,(?:[ \t\n]+|(?!\d{3}(?!\d)))"
                             r"(?:(?:and|or)[ \t\n]+)?|[ \t\n]+(?:and|or)[ \t\n]+)-?\d+){2,}"
                             r"(?!\w|\.?\d)")
# A line that the program writes on standard error, quoted.
ERROR_LINE = re.compile(r"[`\"'](linearsearch: [^`\"'\n]*)[`\"']")
# A statement of the exit status of an answer written, and of a failure: in
# prose, and under the manual page's EXIT STATUS; and of either.
STATUSES = {
    "answered": re.compile(r"(?:exit status is |^)(\d+) when the answer was written|"
                           r"^\.B (\d+)\nThe answer was written", re.M),
    "failed": re.compile(r"\bexits with (\d+)|, with (\d+)[.;]|"
                         r"^\.B (\d+)\nStandard input could not be read", re.M),
}
ANY_STATUS = re.compile(r"\bstatus(?: is| of)? (\d+)|\bexits with (?:the )?(?:status )?(\d+)|"
                        r"\bwith the status (\d+)")
# The other facts, each in the forms that it is read in, and the fact's
# name in cmake/Facts.cmake.
FORMS = [
    (re.compile(r"\b(\d+)-bit (?:signed )?(?:decimal )?integer|\bthe (\d+)-bit range"), "WIDTH",
     "the integer read has {} bits"),
    (re.compile(r"\b(\d+)-bit program\b"), "WINDOWS_BITS", "the Windows program has {} bits"),
    (re.compile(r"\bWindows (\S+) or later"), "OLDEST_WINDOWS", "the oldest Windows it runs on is Windows {}"),
    (re.compile(r"\bblocks of (\d+) bytes"), "BLOCK_BYTES", "it reads in blocks of {} bytes"),
    (re.compile(r"\b(\d+) KiB\b"), "BLOCK_KIB", "it reads in blocks of {} KiB"),
]


@functools.cache
def source_facts():
    """The list, the prompt, the error lines, the status of a failure and
    that of an answer written, as cmake/Facts.cmake, their one reader, reads
    them from the program's source; and the block size it states. Read
    once."""
    cmake = os.environ.get("LINEARSEARCH_CMAKE") or shutil.which("cmake")
    if not cmake:
        raise Mistake("no cmake on PATH, nor in LINEARSEARCH_CMAKE, to read the program's facts with")
    try:
        printed = subprocess.run([cmake, "-P", str(FACTS)], capture_output=True, text=True,
                                 check=True, timeout=RUN_SECONDS).stdout
    except (OSError, subprocess.SubprocessError) as error:
        said = getattr(error, "stderr", None) or ""
        raise Mistake(f"{FACTS} cannot read the program's facts: {error}\n{said.strip()}") from error
    facts = dict(line.split("=", 1) for line in printed.split("\n") if "=" in line)
    return {"list": [int(value) for value in facts["LIST"].split(",")],
            "prompt": facts["PROMPT"],
            "errors": {"read-error": facts["READ_ERROR"], "write-error": facts["WRITE_ERROR"]},
            "failed": int(facts["FAILED_STATUS"]), "answered": int(facts["ANSWERED_STATUS"]),
            "block": int(facts["BLOCK_KIB"]) * 1024,
            "names": dict(facts, BLOCK_BYTES=str(int(facts["BLOCK_KIB"]) * 1024))}


def plain_lines(path, text):
    """The document's lines as its reader sees them, markup left out, and
    whether each is part of an example of the dialogue."""
    lines, examples, inside = [], [], False
    for line in text.splitlines():
        example = False
        if path.endswith(".md"):
            if line.startswith("```"):
                inside = not inside
                line = ""
            example = inside
        elif path.endswith(".1.in"):
            if line in (".nf", ".fi"):
                inside = line == ".nf"
            line = re.sub(r"\\f(\(..|.)|\\\((lq|rq)", "", line).replace("\\-", "-")
            example = inside
        elif path.endswith(".txt.in"):
            example = line.startswith("    ")
        elif path.endswith((".cpp", ".c")):
            example = line.startswith("//   ")
            line = re.sub(r"^\s*//", "", line)
        lines.append(line)
        examples.append(example)
    return lines, examples


def example_input(path, command):
    """The input that an example's command line gives the program, as a
    shell reads it: what `echo WORD... |`, `printf 'FORMAT' |` or a
    here-string `<<< WORD` sends it, or None where nothing is sent, and the
    user types it after the prompt; or a string that says why no test can
    know it (input from a file or another command). A command that does
    not run the program says so too."""
    command = re.sub(r"^\s*(\$|>|PS>)\s+", "", command)
    if path.endswith(".txt.in"):  # cmd.exe's and PowerShell's .\linearsearch
        command = command.replace(".\\", "./")
    try:
        lexer = shlex.shlex(command, posix=True, punctuation_chars="|<>;&")
        lexer.whitespace_split = True
        words = list(lexer)
    except ValueError as error:
        return f"the command {command!r}, which a shell cannot read: {error}"
    runs = [index for index, word in enumerate(words) if PROGRAM_NAME.search(word)]
    if not runs:
        return f"the line before the answer, {command!r}, is no command that runs the program"
    at = runs[0]
    after = words[at + 1:]
    if at == 0:
        if after[:1] == ["<<<"] and len(after) == 2:
            return after[1].encode() + b"\n"
        if not after:
            return None
        return f"the command {command!r}, whose input no test can know"
    sender = words[:at - 1]
    if words[at - 1] != "|" or after or any(re.fullmatch(r"[|<>;&]+", word) for word in sender):
        return f"the command {command!r}, whose input no test can know"
    if sender[:1] == ["echo"] and not any(word.startswith("-") for word in sender[1:2]):
        return " ".join(sender[1:]).encode() + b"\n"
    if sender[:1] == ["printf"] and len(sender) == 2 and "%" not in sender[1]:
        return re.sub(r"\\([nt\\])", lambda escape: {"n": "\n", "t": "\t", "\\": "\\"}[escape.group(1)],
                      sender[1]).encode()
    return f"the command {command!r}, whose input no test can know"


def document_facts(path, text):
    """What the document, of the text given, states of the list, the prompt,
    the error lines and the exit statuses that differs from the source
    (a document with a table must state each of the last two); whether it
    states the list; and
    each answer it shows in an example of the dialogue, with the input
    typed after the prompt, or in its table, with the answer's own value.
    An answer anywhere else is wrong: no test would run it."""
    facts = source_facts()
    listed, prompt = facts["list"], facts["prompt"]
    wrong, cases, states_list = [], [], False
    # A template says what its build fills in from the source.
    if path.endswith(".in"):
        text = re.sub(r"@LINEARSEARCH_(\w+)@", lambda name: facts["names"].get(name.group(1), name.group(0)),
                      text)

    def where(match):
        return f"{path}:{text.count(chr(10), 0, match.start()) + 1}"
    for match in RUN_OF_INTEGERS.finditer(text):
        values = [int(value) for value in re.findall(r"-?\d+", match.group(0))]
        if values == listed:
            states_list = True
        else:
            wrong.append(f"{where(match)}: the run {values}, not the program's list {listed}")
    errors = set(facts["errors"].values())
    statuses = {kind: facts[kind] for kind in STATUSES}
    stated_errors, stated_statuses = set(), set()
    for match in ERROR_LINE.finditer(text):
        stated_errors.add(match.group(1))
        if match.group(1) not in errors:
            wrong.append(f"{where(match)}: the error line {match.group(1)!r}, not one of the "
                         f"program's: {', '.join(sorted(errors))}")
    for pattern, name, what in FORMS:
        for match in pattern.finditer(text):
            stated = next(group for group in match.groups() if group is not None)
            if stated != facts["names"][name]:
                wrong.append(f"{where(match)}: {match.group(0)!r}, but "
                             f"{what.format(facts['names'][name])} ({FACTS.name})")
    for match in ANY_STATUS.finditer(text):
        stated = int(next(group for group in match.groups() if group is not None))
        if stated not in (facts["answered"], facts["failed"]):
            wrong.append(f"{where(match)}: the exit status {stated}, which is none of the program's, "
                         f"{facts['answered']} and {facts['failed']}")
    for kind, pattern in STATUSES.items():
        for match in pattern.finditer(text):
            stated = int(next(group for group in match.groups() if group is not None))
            stated_statuses.add(kind)
            if stated != statuses[kind]:
                wrong.append(f"{where(match)}: the exit status {stated}, not the program's "
                             f"{statuses[kind]} {'for an answer written' if kind == 'answered' else 'for a failure'}")
    # The manual page's list of exit statuses holds the program's two, once
    # each, and no other.
    section = re.search(r"^\.SH EXIT STATUS\n(.*?)(?=^\.SH |\Z)", text, re.M | re.S) \
        if path.endswith(".1.in") else None
    if section:
        listed_statuses = manual_entries(section.group(1))
        if sorted(listed_statuses) != sorted(str(statuses[kind]) for kind in STATUSES):
            wrong.append(f"{where(section)}: the exit statuses listed, {', '.join(listed_statuses)}, "
                         f"are not the program's, {facts['answered']} and {facts['failed']}")
    if "errors" in DOCUMENTS.get(path, ()):
        if not errors <= stated_errors:
            wrong.append(f"{path}: states the error lines {', '.join(sorted(errors - stated_errors))} "
                         "nowhere that the check can read them")
        if stated_statuses != set(STATUSES):
            wrong.append(f"{path}: states the exit statuses nowhere that the check can read them")
    if path.endswith((".c", ".cpp")):
        for match in re.finditer(r'"([^"\n]*: )"', text):
            number = text.count("\n", 0, match.start()) + 1
            if match.group(1) != prompt:
                wrong.append(f"{path}:{number}: the prompt {match.group(1)!r}, not the "
                             f"program's {prompt!r}")
    lines, examples = plain_lines(path, text)
    for number, line in enumerate(lines, 1):
        for match in ANSWER.finditer(line):
            before = line[:match.start()].lstrip()
            if examples[number - 1] and before and not re.search(r"\s{2,}$", before):
                if before != prompt:
                    wrong.append(f"{path}:{number}: the prompt {before!r}, not the program's "
                                 f"{prompt!r}")
                # The input that the command before it sends the program.
                data = example_input(path, lines[number - 2] if number > 1 else "")
                if data is None:
                    data = "a command that sends the program nothing, whose answer a user types after the prompt"
                if isinstance(data, str):
                    wrong.append(f"{path}:{number - 1}: {data}")
                    continue
            elif examples[number - 1] and not before:
                typed = lines[number - 2].strip() if number > 1 else ""
                if typed.startswith(prompt):
                    data = typed[len(prompt):].encode() + b"\n"
                else:
                    wrong.append(f"{path}:{number - 1}: the line before the answer is not the "
                                 f"prompt {prompt!r} and what was typed: {typed!r}")
                    continue
            elif table_row(path, line):
                continue  # answer_document runs every row of every table
            else:
                wrong.append(f"{path}:{number}: the answer {match.group(0)!r} in prose, where no "
                             "test runs it: show it in an example of the dialogue, or a table")
                continue
            cases.append((f"{path}:{number}", data, match.group(0).encode()))
    # Prose read with its line breaks joined: an answer broken over lines.
    joined = "\n".join(lines)
    for match in BROKEN_ANSWER.finditer(joined):
        if "\n" in match.group(0):
            wrong.append(f"{path}:{joined.count(chr(10), 0, match.start()) + 1}: the answer "
                         f"{' '.join(match.group(0).split())!r} in prose, broken over lines, where no "
                         "test runs it: show it in an example of the dialogue, or a table")
    return wrong, states_list, cases


def table_row(path, line):
    """Whether the line is a row of a table of a Markdown document, which
    answer_document runs where it holds an answer."""
    return path.endswith(".md") and line.lstrip().startswith("|")


def document_mistakes(program, path, text):
    """What the document, of the text given, states that the source and the
    program do not: the list, the prompt, the error lines and the statuses,
    and every answer it shows (document_facts), which it runs; and every
    row of its tables that holds an answer, which it runs too: an input in
    backquotes is typed, then Enter; "end of input" is input that ends
    before any number. A remark in brackets after the answer is not part of
    it. A document marked "table" must have the table of unusual input."""
    wrong, states_list, cases = document_facts(path, text)
    if "list" in DOCUMENTS[path] and not states_list:
        wrong.append(f"{path}: states the fixed list nowhere that the check can read it")
    table, unusual = document_table(path, text)
    if "table" in DOCUMENTS[path] and not unusual:
        wrong.append(f"{path}: no table of unusual input")
    for given, answer in table:
        if re.fullmatch(r"`.*`", given):
            data = given[1:-1].encode() + b"\n"
        elif given == "end of input":
            data = b""
        else:
            wrong.append(f"{path}: the table's row {given!r}, whose input no test can send")
            continue
        cases.append((f"{path}: the row {given}", data, re.sub(r" \(.*\)$", "", answer).encode()))
    try:
        answer_all(program, cases)
    except Hung:
        raise  # a run that outlives its limit ends the check, as in the others
    except Failure as failure:
        wrong.append(str(failure))
    return wrong


def manual_entries(section):
    """The tags of the entries that man shows in a manual page's section:
    the line after each .TP or .TQ, and the first argument of each .IP,
    with their font macros and escapes taken off."""
    lines = section.split("\n")
    tags = []
    for at, line in enumerate(lines):
        if re.match(r"\.T[PQ]\b", line):
            tag = lines[at + 1] if at + 1 < len(lines) else ""
            tag = re.sub(r"^\.[A-Z]{1,2}\b\s*", "", tag)
        elif match := re.match(r"\.IP\s+(\"[^\"]*\"|\S+)", line):
            tag = match.group(1)
        else:
            continue
        tags.append(re.sub(r'\\f(\[[^]]*\]|\(..|.)|"', "", tag).replace(" ", "").strip())
    return tags


# Faults in the documents, each of which the document checks must find:
# a name, the document, the text put in place of another (or added at
# the end, where that is empty), and what the finding says. {prompt} is
# the program's prompt.
DOCUMENT_FAULTS = [
    ("another shell form", "README.md", "", "```console\n$ printf '12\\n' | linearsearch\n"
     "{prompt}Element 9 found at index 3\n```\n", "answered wrongly"),
    ("a here-string", "README.md", "", "```console\n$ linearsearch <<< 7\n{prompt}Element 9 found at index 3\n```\n",
     "answered wrongly"),
    ("input from a file", "README.md", "", "```console\n$ linearsearch < in.txt\n{prompt}Element 9 found at index 3\n```\n",
     "whose input no test can know"),
    ("a table elsewhere", "README.md", "", "## More\n\n| Input | Answer |\n|---|---|\n"
     "| `+4` | Element 9 found at index 3 |\n", "answered wrongly"),
    ("a line break", "README.md", "", "Typing 4 prints Element 4 found at\nindex 2.\n", "broken over lines"),
    ("the manual page's exit statuses", "doc/linearsearch.1.in", ".PP\nWhen standard output is a pipe",
     ".TP\n.B 2\nThe value is not in the list.\n.PP\nWhen standard output is a pipe", "the exit statuses listed"),
    ("an exit status in .BR", "doc/linearsearch.1.in", ".PP\nWhen standard output is a pipe",
     ".TP\n.BR 2\nThe value is not in the list.\n.PP\nWhen standard output is a pipe", "the exit statuses listed"),
    ("an exit status in .IP", "doc/linearsearch.1.in", ".PP\nWhen standard output is a pipe",
     ".IP \\fB2\\fP\nThe value is not in the list.\n.PP\nWhen standard output is a pipe", "the exit statuses listed"),
]


def document_faults(program):
    """Makes each of DOCUMENT_FAULTS in a copy of its document's text and
    checks that the document checks find it; and that a README under a
    folder whose name begins with a dot is a document."""
    missed = []
    for name, path, old, new, expected in DOCUMENT_FAULTS:
        text = Path(ROOT, path).read_text(encoding="utf-8")
        new = new.replace("{prompt}", PROMPT.decode())
        if old and old not in text:
            raise Mistake(f"the fault {name!r}: {path} holds no {old!r}")
        text = text.replace(old, new, 1) if old else f"{text}\n{new}"
        found = [line for line in document_mistakes(program, path, text) if expected in line]
        print(f"{'ok' if found else 'MISSED'}: {name}: {found[0] if found else expected}")
        if not found:
            missed.append(name)
    if list(documents_among([".github/README.md"])) != [".github/README.md"]:
        print("MISSED: .github/README.md is no document")
        missed.append("a README under a dot-folder")
    if missed:
        raise Failure(f"the document checks missed: {', '.join(missed)}")


def answer_document(program, path):
    """Checks the document against the source and the program
    (document_mistakes)."""
    if path not in DOCUMENTS:
        raise Mistake(f"{path} is no document of {TABLE}")
    wrong = document_mistakes(program, path, Path(ROOT, path).read_text(encoding="utf-8"))
    for where in wrong:
        print(f"FAILED: {where}")
    if wrong:
        raise Failure(f"{path} states what the program does not: see above")


def read_exactly(stream, size, seconds, program):
    """Reads the prompt, `size` bytes, from the pipe within `seconds`; fails
    as soon as what came cannot be the prompt."""
    data = b""
    deadline = time.monotonic() + seconds
    while len(data) < size:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([stream], [], [], left)[0]:
            program.fail(f"expected {show(PROMPT)} within {seconds} seconds, came {show(data)}")
        chunk = os.read(stream.fileno(), size - len(data))
        if not chunk:
            program.fail(f"expected {show(PROMPT)}, came {show(data)} and then the end")
        data += chunk
        if not PROMPT.startswith(data):
            program.fail(f"expected {show(PROMPT)}, came {show(data)}")
    return data


def read_to_end(stream, program):
    """What the pipe still holds, up to its end, which must come within
    RUN_SECONDS: a process that the program left behind may hold it open."""
    data = b""
    deadline = time.monotonic() + RUN_SECONDS
    while True:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([stream], [], [], left)[0]:
            program.fail(f"the program's output did not reach its end within {RUN_SECONDS} seconds "
                         f"(came {show(data[:200])}): a process it started may hold it open")
        chunk = os.read(stream.fileno(), 1 << 16)
        if not chunk:
            return data
        data += chunk


def write_by(stream, data, deadline, program):
    """Writes the bytes to the pipe by the deadline, or fails: a program
    that stops reading would keep a plain write waiting."""
    os.set_blocking(stream.fileno(), False)
    view = memoryview(data)
    while view:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([], [stream], [], left)[1]:
            program.fail(f"the program did not read its input within {RUN_SECONDS} seconds, "
                         f"with {len(view)} bytes of it left to write")
        with contextlib.suppress(BlockingIOError):
            view = view[os.write(stream.fileno(), view):]


class Started:
    """The program started with pipes, which ends, killed if need be, when
    the check is done with it."""

    def __init__(self, program, **options):
        self.program = program
        options.setdefault("stdin", subprocess.PIPE)
        options.setdefault("stdout", subprocess.PIPE)
        options.setdefault("stderr", subprocess.PIPE)
        options.setdefault("env", program.environment)
        self.process = subprocess.Popen(program.argv(), **options)

    def __enter__(self):
        return self.process

    def __exit__(self, *exception):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        for stream in (self.process.stdin, self.process.stdout, self.process.stderr):
            if stream:
                stream.close()

    def wait(self):
        try:
            return self.process.wait(timeout=RUN_SECONDS)
        except subprocess.TimeoutExpired:
            self.program.fail(f"the program did not end within {RUN_SECONDS} seconds")


def prompts_first(program, data, line):
    started = Started(program)
    with started as process:
        shown = read_exactly(process.stdout, len(PROMPT), RUN_SECONDS, program)
        write_by(process.stdin, data, time.monotonic() + RUN_SECONDS, program)
        process.stdin.close()
        status = started.wait()
        out = shown + read_to_end(process.stdout, program)
        err = read_to_end(process.stderr, program)
    program.expect_answer(line, status, out, err)


def peak_memory(pid):
    """The high-water mark of a process's resident memory, in KiB."""
    with open(f"/proc/{pid}/status", encoding="ascii") as status:
        return int(re.search(r"^VmHWM:\s*(\d+)", status.read(), re.M).group(1))


def long_input(program, data, line):
    # Memory is sampled while the program reads: once it has taken in the
    # first MiB, and again when it has taken in all 64 (a writer to a pipe
    # waits until the reader has drained all but the pipe's small buffer).
    blanks = b"  \t \n" * (1 << 18)  # a MiB and a quarter of white space
    with open(os.path.join(program.tmp, "out"), "wb") as out:
        started = Started(program, stdout=out)
        with started as process:
            if not os.path.exists(f"/proc/{process.pid}/status"):
                raise Skip("no /proc to read memory use from")
            # The whole input must be read within RUN_SECONDS.
            deadline = time.monotonic() + RUN_SECONDS
            write_by(process.stdin, blanks[:1 << 20], deadline, program)
            early = peak_memory(process.pid)
            for _ in range(63):
                write_by(process.stdin, blanks[:1 << 20], deadline, program)
            late = peak_memory(process.pid)
            write_by(process.stdin, data, deadline, program)
            process.stdin.close()
            status = started.wait()
            err = read_to_end(process.stderr, program)
    out = Path(program.tmp, "out").read_bytes()
    program.expect_answer(line, status, out, err)
    print(f"peak resident memory: {early} KiB after 1 MiB of input, {late} KiB after 64 MiB")
    if late - early >= 8192:
        program.fail(f"memory grew by {late - early} KiB while reading white space")


def limit_resource(limit, value):
    """Sets a limit of the process, for preexec_fn; resource is POSIX's."""
    import resource  # pylint: disable=import-outside-toplevel
    resource.setrlimit(getattr(resource, limit), (value, value))


def long_number(program, data, line):
    # 70 million digits 0, then the row "last". libstdc++ reads them in
    # constant memory and answers; libc++ keeps every digit in a string,
    # which the limit lets grow to no more than about 64 MiB, and then sets
    # the stream's badbit: the program must report the failed read, not
    # answer the 0 it began with.
    status, out, err = program.run(
        b"0" * 70_000_000 + data,
        preexec_fn=lambda: limit_resource("RLIMIT_AS", 100_000_000))
    if status == 1:
        program.expect_error(ERRORS["read-error"], status, err, out)
        print("the read failed for want of memory, and said so")
    else:
        program.expect_answer(line, status, out, err)


def unreadable_input(program, redirection):
    status, out, err = program.run(None, shell_redirection=redirection)
    program.expect_error(ERRORS["read-error"], status, err, out)


def full_device(program, data, _):
    if not os.access("/dev/full", os.W_OK):
        raise Skip("no /dev/full")
    with open("/dev/full", "wb") as full:
        status, _, err = program.run(data, stdout=full)
    program.expect_error(ERRORS["write-error"], status, err)


def closed_output(program, data, _):
    status, _, err = program.run(data, shell_redirection=">&-")
    program.expect_error(ERRORS["write-error"], status, err)


def answer_too_large(program, data, _):
    # Writing past the limit fails with EFBIG once SIGXFSZ is ignored, as it
    # then stays in the program. The limit binds every file the program
    # writes; standard error is a pipe.
    def limit():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        limit_resource("RLIMIT_FSIZE", len(PROMPT))

    path = os.path.join(program.tmp, "out")
    with open(path, "wb") as out:
        status, _, err = program.run(data, stdout=out, preexec_fn=limit)
    program.expect_error(ERRORS["write-error"], status, err, Path(path).read_bytes())


def reader_leaves(program, data, sigpipe):
    """The reader reads the prompt and closes the pipe before the answer;
    with SIGPIPE ignored, as it then stays in the program, the answer's
    write fails with EPIPE instead of ending the process."""
    def ignore():
        signal.signal(signal.SIGPIPE, signal.SIG_IGN)

    started = Started(program, preexec_fn=None if sigpipe else ignore)
    with started as process:
        read_exactly(process.stdout, len(PROMPT), RUN_SECONDS, program)
        process.stdout.close()
        write_by(process.stdin, data, time.monotonic() + RUN_SECONDS, program)
        process.stdin.close()
        status = started.wait()
        err = read_to_end(process.stderr, program)
    if sigpipe:
        program.expect(("exit status, as SIGPIPE ended it", -signal.SIGPIPE, status),
                       ("standard error", b"", err))
    else:
        program.expect_error(ERRORS["write-error"], status, err)


def block_input(data):
    """The row's input and filler after it, to more than two of the blocks
    in which the C runtime reads; and where its number ends."""
    data += b"x" * (2 * BLOCK + 1808) + b"\n"
    return data, re.match(rb"\s*[+-]?\d+", data).end()


def rest_of_file(program, data, line):
    """From a regular file, the next command gets what follows the number
    on Linux, where the C library leaves the file's offset there at exit;
    on Windows, what follows the first block, which the runtime read."""
    data, end = block_input(data)
    path = os.path.join(program.tmp, "in.txt")
    Path(path).write_bytes(data)
    with open(path, "rb") as given:
        status, out, err = program.run(None, stdin=given)
        offset = os.lseek(given.fileno(), 0, os.SEEK_CUR)
    program.expect_answer(line, status, out, err)
    rest = data[BLOCK:] if program.windows else data[end:]
    program.expect(("the rest of the file, left to the next command", rest, data[offset:]))


def rest_of_pipe(program, data, line):
    """From a pipe that holds the whole input before the program reads, the
    next reader of the pipe gets what follows the first block, on every
    platform: the program takes a block, whatever of it it uses."""
    data, _ = block_input(data)
    reader, writer = os.pipe()
    try:
        os.write(writer, data)
        os.close(writer)
        writer = None
        status, out, err = program.run(None, stdin=reader)
        rest = b""
        while chunk := os.read(reader, 1 << 16):
            rest += chunk
    finally:
        os.close(reader)
        if writer is not None:
            os.close(writer)
    program.expect_answer(line, status, out, err)
    program.expect(("the rest of the pipe, left to the next reader", data[BLOCK:], rest))


def interrupted(program, *_):
    """SIGINT while the program waits for input, as Ctrl-C at a terminal
    sends it: the signal ends it, with the prompt alone written."""
    started = Started(program)
    with started as process:
        shown = read_exactly(process.stdout, len(PROMPT), RUN_SECONDS, program)
        process.send_signal(signal.SIGINT)
        status = started.wait()
        out = shown + read_to_end(process.stdout, program)
        err = read_to_end(process.stderr, program)
    program.expect(("exit status, as SIGINT ended it", -signal.SIGINT, status),
                   ("standard output", PROMPT, out), ("standard error", b"", err))


def every_value(program, *_):
    """Every integer from the least listed value minus 8 to the greatest
    plus 8, and the limits: each found where the source's list has it
    first, and no other found, so that no list but the source's answers."""
    listed = source_facts()["list"]
    values = [*range(min(listed) - 8, max(listed) + 9), -2**31, 2**31 - 1]
    answer_all(program, [
        (str(value), f"{value}\n".encode(),
         (f"Element {value} found at index {listed.index(value)}" if value in listed
          else f"Element {value} not found").encode()) for value in values])


def in_locale(program, *_):
    """Every row, in a locale that groups the digits of its numbers."""
    environment = dict(program.environment, LANG="de_DE.UTF-8", LC_ALL="de_DE.UTF-8")
    locales = subprocess.run(["locale", "-a"], capture_output=True, text=True, check=False)
    if "de_DE.utf8" not in locales.stdout.split():
        raise Skip("no locale de_DE.UTF-8 here (packaging/install-build-packages.sh makes it)")
    answer_rows(program, env=environment)


class Screen:
    """What a user at the terminal sees of the program's output: pyte's
    model of a terminal, wide enough that no line wraps."""

    def __init__(self):
        try:
            import pyte  # pylint: disable=import-outside-toplevel
        except ImportError as error:
            raise Skip("no pyte, the model of a terminal (python3-pyte)") from error
        self.screen = pyte.Screen(1000, 100)
        self.stream = pyte.ByteStream(self.screen)
        self.shown = b""
        self.seen = None

    def feed(self, chunk):
        self.shown += chunk
        self.stream.feed(chunk)
        self.seen = None

    def lines(self):
        """The lines down to the cursor's, without trailing blanks: worked
        out once for each chunk fed, as pyte renders every cell of the
        screen, some 50 ms, for each look."""
        if self.seen is None:
            self.seen = [line.rstrip() for line in self.screen.display[:self.screen.cursor.y + 1]]
        return list(self.seen)

    def column(self):
        return self.screen.cursor.x


def terminal_screen(data, line):
    """The lines a user sees at the end who typed the row's input: the
    prompt and the input, the answer, and the empty line the answer's line
    break leaves the cursor on."""
    return [(PROMPT + data.rstrip(b"\n")).decode(), line.decode(), ""]


def terminal(program, data, line):
    """A user at a keyboard, on a pseudo-terminal: waits for the prompt
    before typing, types the row "fourth" and Enter, and reads the echoed
    line and the answer while the input is still open, so that a program
    that waits for more input fails the check rather than hangs it. What is
    checked is the screen the user sees: wine's console draws the same text
    with cursor movements, which are played out on a model of the screen
    first. That console also takes the terminal out of its line mode, but
    only once the read has begun, and takes keys typed before that as the
    line mode turned them (Enter as Ctrl-J); on the platform wine the user
    waits for it to do so before typing."""
    at_terminal(program, [data.rstrip(b"\n") + b"\r"], terminal_screen(data, line))


def at_terminal(program, keys, expected):
    """Types each of the keys in turn at the prompt, and sees the screen
    `expected`; after each but the last, the program must still wait."""
    import termios  # pylint: disable=import-outside-toplevel
    screen = Screen()
    try:
        master, slave = os.openpty()
    except OSError as error:
        raise Skip(f"no pseudo-terminal: {error}") from error
    # Standard error goes to a file: a pipe would stay open for as long as
    # any process that inherited it, such as the services wine starts.
    errors_path = os.path.join(program.tmp, "err")

    def read_until(done, seconds, possible=lambda *_: True):
        """Reads until the screen is done, or cannot be done any more."""
        deadline = time.monotonic() + seconds
        while not done(screen.lines(), screen.column()):
            if not possible(screen.lines(), screen.column()):
                return False
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([master], [], [], left)[0]:
                return False
            try:
                chunk = os.read(master, 4096)
            except OSError:  # the program has gone, and the terminal with it
                chunk = b""
            if not chunk:
                return done(screen.lines(), screen.column())
            screen.feed(chunk)
        return True

    def failed(message):
        program.fail(f"{message}; the terminal showed {show(screen.shown)}")

    with open(errors_path, "wb") as errors:
        process = subprocess.Popen(program.argv(), stdin=slave, stdout=slave, stderr=errors,
                                   env=program.environment, start_new_session=True)
    try:
        prompt = PROMPT.decode()
        if not read_until(lambda lines, col: lines == [prompt.rstrip()] and col == len(prompt),
                          RUN_SECONDS, lambda lines, _: len(lines) == 1 and prompt.startswith(lines[0])):
            failed(f"expected the prompt {prompt!r} within {RUN_SECONDS} seconds")
        deadline = time.monotonic() + RUN_SECONDS
        while program.console_takes_terminal and termios.tcgetattr(slave)[3] & termios.ECHO:
            if time.monotonic() > deadline:
                failed("the console did not take the terminal")
            time.sleep(0.01)
        for key in keys[:-1]:
            os.write(master, key)
            if read_until(lambda lines, col: "Element" in "".join(lines), 1):
                failed(f"an answer after {show(key)}, where the program must wait")
        os.write(master, keys[-1])
        if not read_until(lambda lines, col: len(lines) >= len(expected), 5):
            failed(f"no answer within 5 seconds of {show(keys[-1])}")
        try:
            status = process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            failed("the program did not exit after answering")
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        os.close(slave)
        os.close(master)
    lines = screen.lines()
    if lines != expected:
        failed(f"expected the screen {expected!r}, came {lines!r}")
    program.expect(("exit status", 0, status),
                   ("standard error", b"", Path(errors_path).read_bytes()))


def terminal_blank_line(program, data, line):
    """Enter on an empty line, then the row's input: the program waits for
    the number, which it then answers."""
    at_terminal(program, [b"\r", data.rstrip(b"\n") + b"\r"],
                [PROMPT.decode().rstrip(), data.rstrip(b"\n").decode(), line.decode(), ""])


def terminal_end_of_input(program, _, line):
    """The end-of-input key at the prompt, Ctrl-D: the answer of the row,
    one of input that ends before any number, stands on the prompt's
    line."""
    at_terminal(program, [b"\x04"], [(PROMPT + line).decode(), ""])


# The checks, by name: those that take an argument, and those of the
# table, each given the input and the line of the row it uses.
ARGUMENT_CHECKS = {
    "row": lambda program, name: answer_row(program, name),
    "document": answer_document,
}
CHECKS = {
    "rows": lambda program, *_: answer_rows(program),
    "every-value": every_value,
    "document-faults": lambda program, *_: document_faults(program),
    "locale": in_locale,
    "prompts-first": prompts_first,
    "terminal": terminal,
    "terminal-blank-line": terminal_blank_line,
    "terminal-end-of-input": terminal_end_of_input,
    "arguments": lambda program, data, line: program.answer(
        data, line, arguments=["--help", "-", "5"]),
    "rest-of-file": rest_of_file,
    "rest-of-pipe": rest_of_pipe,
    "interrupted": interrupted,
    "closed-output-and-error": lambda program, data, _: program.expect(
        ("exit status", 1, program.run(data, shell_redirection=">&- 2>&-")[0])),
    "long-input": long_input,
    "long-number": long_number,
    "directory-input": lambda program, *_: unreadable_input(program, "</"),
    "closed-input": lambda program, *_: unreadable_input(program, "<&-"),
    "write-only-input": lambda program, *_: unreadable_input(
        program, "0>" + shlex.quote(os.path.join(program.tmp, "in"))),
    "full-device": full_device,
    "closed-output": closed_output,
    "answer-too-large": answer_too_large,
    "reader-leaves": lambda program, data, _: reader_leaves(program, data, sigpipe=False),
    "sigpipe": lambda program, data, _: reader_leaves(program, data, sigpipe=True),
}


def check(name, arguments, program):
    if name in ARGUMENT_CHECKS and len(arguments) == 1:
        ARGUMENT_CHECKS[name](program, arguments[0])
    elif name in CHECKS and not arguments:
        used = CHECK_TABLE[name][1]
        CHECKS[name](program, *(row(used) if used else (None, None)))
    else:
        raise Mistake(f"no check {name!r} with {len(arguments)} arguments")


def main(argv):
    global PROMPT, ROWS  # pylint: disable=global-statement
    PROMPT, ROWS = read_table()
    if argv == ["names"]:
        print("\n".join(ROWS))
        return
    if argv == ["documents"]:
        print("\n".join(DOCUMENTS))
        return
    if len(argv) == 2 and argv[0] == "screen":
        print("\n".join(terminal_screen(*row(argv[1]))[:2]))
        return
    if len(argv) == 2 and argv[0] == "checks":
        print("\n".join(name for name, (platforms, _) in CHECK_TABLE.items()
                        if argv[1] in platforms))
        return
    platform = "linux"
    valgrind = None
    while argv and argv[0].startswith("--"):
        option = argv.pop(0)
        if option == "--platform" and argv and argv[0] in PLATFORMS:
            platform = argv.pop(0)
        elif option == "--memcheck" and argv:
            valgrind = argv.pop(0)
        else:
            raise Mistake(f"unknown option {option}")
    if "--" not in argv or argv.index("--") == 0 or argv[-1] == "--":
        raise Mistake(__doc__.split("\n\n")[1])
    split = argv.index("--")
    name, arguments, command = argv[0], argv[1:split], argv[split + 1:]
    adopt_orphans()
    try:
        with temporary_folder() as folder:
            check(name, arguments, Program(command, platform, valgrind, folder))
    finally:
        end_descendants()


def temporary_folder(prefix="dialogue."):
    """The check's folder, which goes when the check ends, however it ends.
    Under wine, the services that the program starts may hold a file of the
    folder open after it ends, which a FUSE file system then keeps as a
    hidden file, and the folder cannot go: that is no failure."""
    # A signal waits until the folder is made and its clean-up set.
    masks = hasattr(signal, "pthread_sigmask")  # not on Windows
    if masks:
        signal.pthread_sigmask(signal.SIG_BLOCK, HANDLED)
    try:
        return tempfile.TemporaryDirectory(prefix=prefix, ignore_cleanup_errors=True)
    except OSError as error:
        raise Mistake(f"cannot make a temporary folder: {error}") from error
    finally:
        if masks:
            signal.pthread_sigmask(signal.SIG_UNBLOCK, HANDLED)


# Windows has no SIGHUP.
HANDLED = {getattr(signal, name) for name in ("SIGINT", "SIGTERM", "SIGHUP") if hasattr(signal, name)}
# Under CTest's timeout of 120 seconds, so that a check that hangs says
# where, and ends itself.
CHECK_SECONDS = 100


def descendants(pid):
    """The processes that the process started, and theirs, that are still
    there."""
    found = []
    for children in Path(f"/proc/{pid}/task").glob("*/children"):
        with contextlib.suppress(OSError):
            for child in map(int, children.read_text().split()):
                found += [child, *descendants(child)]
    return found


def overdue(_, frame):
    """The watchdog: prints where the check waits and the processes it
    started, kills them and ends the check."""
    print(f"FAIL: the check did not end within {CHECK_SECONDS} seconds; it waits here:")
    traceback.print_stack(frame, file=sys.stdout)
    started = descendants(os.getpid())
    print("the processes it started:" if started else "no process it started is left")
    for pid in started:
        with contextlib.suppress(OSError):
            command = Path(f"/proc/{pid}/cmdline").read_bytes().replace(b"\0", b" ").decode(errors="replace")
            print(f"  {pid}: {command}")
    sys.stdout.flush()
    kill(started)
    sys.exit(1)


def kill(pids):
    for pid in pids:
        with contextlib.suppress(ProcessLookupError):
            os.kill(pid, signal.SIGKILL)


def adopt_orphans():
    """Makes the check the parent of every process that a process it
    started leaves behind (Linux's child subreaper), so that the watchdog
    sees them, and none outlives the check holding a pipe of CTest's."""
    if sys.platform.startswith("linux"):
        with contextlib.suppress(OSError, AttributeError):
            ctypes.CDLL(None, use_errno=True).prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER


def end_descendants():
    """Kills and reaps what is left of the processes the check started."""
    if not sys.platform.startswith("linux"):
        return
    kill(descendants(os.getpid()))
    with contextlib.suppress(ChildProcessError):
        while os.waitpid(-1, os.WNOHANG)[0]:
            pass


def guard():
    """Makes a timeout's SIGTERM or a hang-up end the check as an exception
    does (ended), and starts the watchdog; should the check's own clean-up
    then hang, faulthandler prints every thread's stack and ends the
    process. The checks' scripts call it first."""
    signal.signal(signal.SIGTERM, ended)
    if hasattr(signal, "SIGHUP"):
        signal.signal(signal.SIGHUP, ended)
    if hasattr(signal, "setitimer"):  # not on Windows, where faulthandler alone ends it
        signal.signal(signal.SIGALRM, overdue)
        signal.setitimer(signal.ITIMER_REAL, CHECK_SECONDS)
    faulthandler.dump_traceback_later(CHECK_SECONDS + 10, exit=True)


def ended(number, _):
    """A timeout's or an interrupted run's SIGTERM, or a hang-up, ends the
    check as an exception does: the program it started is killed and its
    folder goes. A child that Popen is still starting is no Popen's yet,
    and is killed here, with whatever it started."""
    kill(descendants(os.getpid()))
    sys.exit(128 + number)


if __name__ == "__main__":
    guard()
    try:
        main(sys.argv[1:])
    except Mistake as mistake:
        print(f"dialogue.py: {mistake}", file=sys.stderr)
        sys.exit(2)
    except Failure as failure:
        print(f"FAIL: {failure}")
        sys.exit(1)
    except Skip as skip:
        print(f"SKIP: {skip}")
        sys.exit(77)
