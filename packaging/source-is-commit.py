#!/usr/bin/env python3
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
"""Checks that a source archive holds exactly a commit's tree: the same
paths under its one folder, each with the same bytes (the same blob id)
and the same mode, and nothing else. The tree comes on standard input as
`git ls-tree -r -z COMMIT` writes it; the release and the rebuild check
run it.

usage: source-is-commit.py ARCHIVE FOLDER

Prints the first difference and exits with 1; exits with 0 when the two
are the same.
"""

import hashlib
import sys
import tarfile


def blob_id(data):
    return hashlib.sha1(b"blob %d\0" % len(data) + data).hexdigest()


def main(archive, folder):
    tree = {}
    for entry in sys.stdin.buffer.read().split(b"\0"):
        if entry:
            meta, path = entry.split(b"\t", 1)
            mode, _, blob = meta.decode().split()
            tree[path.decode("utf-8", "surrogateescape")] = (mode, blob)
    held = {}
    prefix = folder + "/"
    with tarfile.open(archive) as tar:
        for member in tar:
            if not (member.name + "/").startswith(prefix):
                return f"{member.name} stands outside the folder {folder}"
            path = member.name[len(prefix):]
            if member.isdir():
                continue
            if member.issym():
                mode, data = "120000", member.linkname.encode("utf-8", "surrogateescape")
            elif member.isfile():
                mode = "100755" if member.mode & 0o100 else "100644"
                with tar.extractfile(member) as file:
                    data = file.read()
            else:
                return f"{member.name} is neither a file nor a link"
            held[path] = (mode, blob_id(data))
    for path in sorted(set(tree) | set(held)):
        if path not in held:
            return f"{path} of the commit is missing from the archive"
        if path not in tree:
            return f"{path} of the archive is not in the commit"
        if held[path][1] != tree[path][1]:
            return f"{path} has other bytes in the archive than in the commit"
        if held[path][0] != tree[path][0]:
            return f"{path} has mode {held[path][0]} in the archive, {tree[path][0]} in the commit"
    return None


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        sys.exit(2)
    difference = main(*sys.argv[1:])
    if difference:
        print(f"source-is-commit.py: {difference}", file=sys.stderr)
        sys.exit(1)
