# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
"""Reads what CTest itself records of the suites run in the build folders
BUILD..., the JUnit file that the test presets have it write, and fails
where a test did not run (skipped, disabled, not run), naming each; it
prints each suite's count of tests, for review. CI and the release, which
have every test's tools, run it on each suite they run:

  python3 -I -S tests/no-skips.py BUILD...
"""

import sys
import xml.etree.ElementTree as ElementTree


def main(builds):
    if not builds:
        sys.exit(__doc__)
    unrun = []
    for build in builds:
        path = f"{build}/ctest.junit.xml"
        try:
            cases = ElementTree.parse(path).getroot().findall("testcase")
        except (OSError, ElementTree.ParseError) as error:
            sys.exit(f"no-skips.py: no record of CTest's in {path}: {error}")
        if not cases:
            sys.exit(f"no-skips.py: {path} records no test")
        ran = [case for case in cases if case.get("status") in ("run", "fail")]
        print(f"{build}: {len(cases)} tests, {len(ran)} run")
        unrun += [f"{case.get('name')} ({case.get('status')}) in {build}" for case in cases if case not in ran]
    if unrun:
        sys.exit("no-skips.py: tests that did not run: " + ", ".join(unrun))


if __name__ == "__main__":
    main(sys.argv[1:])
