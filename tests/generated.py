#!/usr/bin/env python3
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
"""Runs the program on inputs and arguments that Hypothesis draws, and
compares its output, standard error and exit status with a model of what
the README and the manual page say it reads.

  generated.py [--platform linux|sanitized|wine] EXAMPLES -- PROGRAM...

The examples are drawn from a fixed seed, so a run finds what every run
finds. A failure prints its smallest input as a row of tests/dialogue.table.
The interpreter needs Hypothesis (Debian's python3-hypothesis); without it
the test is skipped, with status 77."""

import sys

import dialogue

INT32_MIN, INT32_MAX = -(2 ** 31), 2 ** 31 - 1
# What the documents name as skipped before the number, and every other
# white space of C's.
WHITE = [b" ", b"\t", b"\n", b"\r\n", b"\r", b"\v", b"\f"]


def model(data, listed):
    """The line the program answers with, as the documents describe its
    reading: white space skipped, a sign, decimal digits up to the first
    character that cannot continue them, 0 where no digit came, and a
    value beyond 32 bits taken as the nearest limit."""
    at = 0
    while at < len(data) and data[at:at + 1] in b" \t\n\r\v\f":
        at += 1
    sign = 1
    if data[at:at + 1] in (b"+", b"-"):
        sign = -1 if data[at:at + 1] == b"-" else 1
        at += 1
    digits = b""
    while data[at:at + 1].isdigit():
        digits += data[at:at + 1]
        at += 1
    # Eleven significant digits are beyond 32 bits already.
    significant = digits.lstrip(b"0")[:11] or b"0"
    value = max(INT32_MIN, min(INT32_MAX, sign * int(significant))) if digits else 0
    if value in listed:
        return f"Element {value} found at index {listed.index(value)}".encode()
    return f"Element {value} not found".encode()


def escaped(data):
    """Bytes in the table's escape form, the inverse of its reader's."""
    names = {byte: "\\" + char for char, byte in dialogue.ESCAPES.items()}
    return "".join(names.get(bytes([byte]), chr(byte) if 0x20 < byte < 0x7f else f"\\x{byte:02x}")
                   for byte in data)


def main(argv):
    # pylint: disable=import-outside-toplevel
    try:
        from hypothesis import HealthCheck, configuration, given, settings, strategies as st
    except ImportError:
        print(f"{sys.executable} has no Hypothesis (python3-hypothesis): skipped")
        return 77
    platform = "linux"
    if argv[:1] == ["--platform"]:
        platform, argv = argv[1], argv[2:]
    if len(argv) < 3 or argv[1] != "--" or not argv[0].isdigit():
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    examples, command = int(argv[0]), argv[2:]
    dialogue.PROMPT, dialogue.ROWS = dialogue.read_table()
    listed = dialogue.source_facts()["list"]

    # Lengths of runs that end just before, in and after the second block.
    blocks = st.integers(dialogue.BLOCK - 96, 2 * dialogue.BLOCK + 96)
    numbers = st.one_of(
        st.sampled_from(listed).map(lambda n: str(n).encode()),
        st.tuples(st.integers(0, 12), st.text("0123456789", min_size=1, max_size=21)).map(
            lambda number: b"0" * number[0] + number[1].encode()),
        st.sampled_from([INT32_MAX, INT32_MAX + 1, INT32_MIN, INT32_MIN - 1, 2 ** 32, 2 ** 63,
                         -(2 ** 63) - 1]).map(lambda n: str(n).encode()))
    white = st.one_of(
        st.lists(st.sampled_from(WHITE), max_size=4).map(b"".join),
        # Runs that cross the 4 KiB blocks the program reads.
        st.tuples(st.sampled_from(WHITE), blocks).map(lambda run: run[0] * run[1]))
    other = st.one_of(
        # What a reader might take for a base, or for more of the number.
        st.sampled_from([b"0x", b"0X", b"0b", b"0o", b"#", b"&h", b"e", b".", b",", b"_", b"'"]),
        st.sampled_from([b";", b"|", b"/", b":", b"+", b"-"]), st.binary(min_size=1, max_size=3),
        st.text("abcxyzABCXYZ", min_size=1, max_size=3).map(str.encode),
        st.tuples(st.just(b"0"), blocks).map(lambda run: run[0] * run[1]))
    part = st.one_of(white, numbers, other)
    shaped = st.tuples(st.one_of(st.just(b""), other), white, st.sampled_from([b"", b"+", b"-"]),
                       numbers, st.lists(part, max_size=4).map(b"".join)).map(b"".join)
    mixed = st.lists(part, min_size=1, max_size=8).map(b"".join)
    # The shape the documents describe, with what may come before and after
    # it, drawn as often as free mixtures; and now and then no input at all.
    inputs = st.one_of(shaped, shaped, mixed, mixed, st.just(b""))
    arguments = st.lists(st.sampled_from(
        ["--version", "--help", "-h", "-v", "-", "--", "9", "0x9", "", "-1", "--list=1,2"]),
        max_size=3)

    with dialogue.temporary_folder() as folder:
        # Hypothesis keeps its files there too, not in the current folder.
        configuration.set_hypothesis_home_dir(folder)
        program = dialogue.Program(command, platform, None, folder)

        @settings(max_examples=examples, derandomize=True, database=None, deadline=None,
                  suppress_health_check=list(HealthCheck))
        @given(inputs, arguments)
        def answers_as_documented(data, given_arguments):
            line = model(data, listed)
            try:
                program.answer(data, line, arguments=given_arguments)
            except dialogue.Hung as failure:
                # Shrinking would run it again and again, each for as long.
                print(f"FAIL: {failure}, on the input {escaped(data)}", flush=True)
                sys.exit(1)
            except dialogue.Failure as failure:
                raise AssertionError(
                    f"{failure}\nwith arguments {given_arguments!r}; as a row of the table:\n"
                    f"generated | {escaped(data)} | {line.decode()}") from None

        answers_as_documented()
    print(f"ok: {examples} generated inputs answered as documented")
    return 0


if __name__ == "__main__":
    dialogue.guard()
    sys.exit(main(sys.argv[1:]))
