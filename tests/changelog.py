#!/usr/bin/env python3
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
"""Runs cmake/Changelog.cmake, the one reader of CHANGELOG.md, on the
project's changelog and on copies of it with one fault each, and checks
that the copies stop it with a message naming the line of the fault.

usage: changelog.py CMAKE VERSION

VERSION is the version in project(). The exit status is 0 when every case
holds, 1 otherwise.
"""

import os
import re
import subprocess
import sys
from pathlib import Path

import dialogue

ROOT = Path(__file__).resolve().parent.parent
SCRIPT = ROOT / "cmake" / "Changelog.cmake"
RUN_SECONDS = 60
# The section "## Unreleased", its items with it.
UNRELEASED = r"^## Unreleased\n(?:(?!## ).*\n)*"

# Each case: a name, the part of the changelog that the copy changes and
# what stands there instead, and the line of the fault, as the copy then
# has it, or None where the copy must be read. The fault's line must be
# named as CHANGELOG.md:N. The part is "UNRELEASED", the section
# "## Unreleased" with its items, put back above the newest entry (or,
# where nothing stands instead, below it); "NEWEST", the newest dated
# heading, which "NEWEST" in the text instead stands for; or "", nothing.
# The versions and dates are relative to the newest entry, so that the
# cases hold at any later release: {next} is the version above it, {year}
# the year after its own, {leap} the first leap year after it and {century}
# the first year after it divisible by 100 and no leap year.
CASES = [
    ("the project's changelog", "", "", None),
    ("an item under Unreleased", "UNRELEASED", "## Unreleased\n\n- A change.\n  More of it.\n", None),
    ("an item ending in a backslash", "UNRELEASED", "## Unreleased\n\n- In C:\\\n- [A]; b.\n", None),
    ("a leap day", "NEWEST", "## {next} - {leap}-02-29\n\n- A change.\n\nNEWEST", None),
    ("an item marked *", "UNRELEASED", "## Unreleased\n\n* A change.\n", "* A change."),
    ("an item marked +", "UNRELEASED", "## Unreleased\n\n+ A change.\n", "+ A change."),
    ("a paragraph", "UNRELEASED", "## Unreleased\n\nA change.\n", "A change."),
    ("a paragraph after an item ending in a backslash", "UNRELEASED",
     "## Unreleased\n\n- In C:\\\n\nA change.\n", "A change."),
    ("a subheading after an item ending in a backslash", "UNRELEASED",
     "## Unreleased\n\n- In C:\\\n### Added\n", "### Added"),
    ("a line that continues no item", "UNRELEASED", "## Unreleased\n\n- A change.\n\n  More.\n",
     "  More."),
    ("a subheading", "UNRELEASED", "## Unreleased\n\n### Added\n\n- A change.\n", "### Added"),
    ("Unreleased in lower case", "UNRELEASED", "## unreleased\n\n- A change.\n", "## unreleased"),
    ("Unreleased in brackets", "UNRELEASED", "## [Unreleased]\n\n- A change.\n", "## [Unreleased]"),
    ("Unreleased with a trailing blank", "UNRELEASED", "## Unreleased \n\n- A change.\n",
     "## Unreleased "),
    ("Unreleased below an entry", "UNRELEASED", "", "## Unreleased"),
    ("a heading with two blanks", "NEWEST", "## {next} -  {year}-01-01\n\n- A change.\n\nNEWEST",
     "## {next} -  {year}-01-01"),
    ("a heading without its date", "NEWEST", "## {next}\n\n- A change.\n\nNEWEST", "## {next}"),
    ("month 13", "NEWEST", "## {next} - {year}-13-45\n\n- A change.\n\nNEWEST",
     "## {next} - {year}-13-45"),
    ("30 February", "NEWEST", "## {next} - {year}-02-30\n\n- A change.\n\nNEWEST",
     "## {next} - {year}-02-30"),
    ("29 February of a year that is no leap year", "NEWEST",
     "## {next} - {century}-02-29\n\n- A change.\n\nNEWEST", "## {next} - {century}-02-29"),
    ("the date 0000-00-00", "NEWEST", "## {next} - 0000-00-00\n\n- A change.\n\nNEWEST",
     "## {next} - 0000-00-00"),
    ("the last day before 1970", "NEWEST", "## {next} - 1969-12-31\n\n- A change.\n\nNEWEST",
     "## {next} - 1969-12-31"),
    ("31 April", "NEWEST", "## {next} - {year}-04-31\n\n- A change.\n\nNEWEST",
     "## {next} - {year}-04-31"),
    ("an entry without an item", "NEWEST", "## {next} - {year}-01-01\n\nNEWEST",
     "## {next} - {year}-01-01"),
    ("an older version above a newer one", "NEWEST",
     "## 0.0.1 - {year}-01-01\n\n- A change.\n\nNEWEST", "NEWEST"),
    ("a newer version dated before an older one", "NEWEST",
     "## {next} - 1980-01-01\n\n- A change.\n\nNEWEST", "NEWEST"),
    ("the last day before 1980, which a ZIP entry cannot hold", "NEWEST",
     "## {next} - 1979-12-31\n\n- A change.\n\nNEWEST", "## {next} - 1979-12-31"),
    ("the last day a PE header's time stamp holds", "NEWEST",
     "## {next} - 2106-02-07\n\n- A change.\n\nNEWEST", None),
    ("the day after it", "NEWEST",
     "## {next} - 2106-02-08\n\n- A change.\n\nNEWEST", "## {next} - 2106-02-08"),
    ("a NUL, which would end the reading of what follows", "NEWEST",
     "## {next} - {year}-01-01\n\n- A\0 change.\n### not a form of the changelog\n\nProse.\n\n"
     "## 0.9.9 - 1970-01-01\n\n- A change.\n\nNEWEST", "- A\0 change."),
    ("a carriage return within a line", "NEWEST", "## {next} - {year}-01-01\n\n- A\rchange.\n\nNEWEST",
     "- A\rchange."),
    ("a tab", "NEWEST", "## {next} - {year}-01-01\n\n- A\tchange.\n\nNEWEST", "- A\tchange."),
    ("a next line, U+0085, a control character beyond ASCII", "NEWEST",
     "## {next} - {year}-01-01\n\n- A\u0085change.\n\nNEWEST", "- A\u0085change."),
    ("a line separator, U+2028", "NEWEST", "## {next} - {year}-01-01\n\n- A\u2028change.\n\nNEWEST",
     "- A\u2028change."),
    ("a paragraph separator, U+2029", "NEWEST",
     "## {next} - {year}-01-01\n\n- A\u2029change.\n\nNEWEST", "- A\u2029change."),
    ("line ends CR LF", "NEWEST", "## {next} - {year}-01-01\r\n\r\n- A change.\r\n\r\nNEWEST", None),
    ("a dated entry beside items under Unreleased", "NEWEST",
     "## Unreleased\n\n- A change.\n\n## {next} - {year}-01-01\n\n- A change.\n\nNEWEST",
     "## Unreleased"),
]


def leap(year):
    return year % 4 == 0 and (year % 100 != 0 or year % 400 == 0)


def relative_to(newest):
    """The values that the cases' {names} stand for, after the entry
    "## X.Y.Z - YYYY-MM-DD" given."""
    version, year = re.match(r"## (\d+)\.\d+\.\d+ - (\d+)", newest).groups()
    year = int(year)
    return {"next": f"{int(version) + 1}.0.0", "year": year + 1,
            "leap": next(y for y in range(year + 1, year + 9) if leap(y)),
            "century": next(y for y in range((year // 100 + 1) * 100, year + 500, 100)
                            if not leap(y))}


def configure(cmake, changelog, version, folder, source=None):
    """Runs the reader on the changelog; returns its status and message."""
    command = [cmake, f"-DCHANGELOG={changelog}", f"-DPROJECT_VERSION={version}",
               f"-DPROJECT_BINARY_DIR={folder}"]
    if source:
        command.append(f"-DPROJECT_SOURCE_DIR={source}")
    done = subprocess.run(command + ["-P", str(SCRIPT)], capture_output=True, text=True,
                          timeout=RUN_SECONDS, check=False,
                          env={k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"})
    return done.returncode, done.stderr


def main(cmake, version):
    text = (ROOT / "CHANGELOG.md").read_text(encoding="utf-8")
    unreleased = re.search(UNRELEASED, text, re.M)
    newest = re.search(r"^## \d+\.\d+\.\d+ - .*$", text, re.M).group(0)
    failed = []
    with dialogue.temporary_folder("changelog.") as tmp:
        # Each copy but the first is of the changelog without its section
        # "## Unreleased", whatever state the project is in: it reads as the
        # release of {next} where it has that entry, else as the development
        # of the version after the newest.
        bare = text[:unreleased.start()] + text[unreleased.end():] if unreleased else text
        after_newest = next_version(re.match(r"## (\S+)", newest).group(1))
        values = relative_to(newest)
        for name, old, new, fault in CASES:
            new = new.format(**values)
            fault = fault and fault.format(**values)
            copy = bare if old else text
            if old == "UNRELEASED":
                if new:
                    at = copy.index(newest)
                    copy = copy[:at] + new + "\n" + copy[at:]
                else:  # below the newest entry
                    at = copy.index("\n## ", copy.index(newest) + 1) + 1
                    copy = copy[:at] + "## Unreleased\n\n" + copy[at:]
            elif old == "NEWEST":
                copy = copy.replace(newest, new.replace("NEWEST", newest), 1)
            path = Path(tmp, "CHANGELOG.md")
            path.write_bytes(copy.encode())
            carried = version if not old else values["next"] if f"## {values['next']} - " in copy \
                else after_newest
            status, message = configure(cmake, path, carried, tmp)
            if fault is None:
                ok = status == 0
                expected = "read"
            else:
                fault = fault.replace("NEWEST", newest)
                number = copy.split("\n").index(fault) + 1
                expected = f"stopped at CHANGELOG.md:{number}"
                ok = status != 0 and f"CHANGELOG.md:{number}:" in message
            print(f"{'ok' if ok else 'FAILED'}: {name}: {expected}")
            if not ok:
                print(message)
                failed.append(name)
    if failed:
        print(f"FAIL: {', '.join(failed)}")
    return 1 if failed else 0


def next_version(version):
    major, minor, patch = version.split(".")
    return f"{major}.{minor}.{int(patch) + 1}"


if __name__ == "__main__":
    dialogue.guard()
    if len(sys.argv) != 3:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        sys.exit(2)
    sys.exit(main(*sys.argv[1:]))
