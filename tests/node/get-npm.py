#!/usr/bin/env python3
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
"""Fetches npm itself, the release pinned below, from the npm registry, for
a machine with Node.js but no npm: Debian's npm package brings some 330
further packages, most of what CI would install. The tarball is checked
against its pinned SHA-512, as npm checks every package of
package-lock.json, and unpacked into FOLDER; npm is then
`node FOLDER/package/bin/npm-cli.js`.

usage: get-npm.py FOLDER
"""

import base64
import hashlib
import io
import sys
import tarfile
import urllib.request

# npm 10.9.2, which runs on Debian 12's Node.js 18 and on newer ones.
TARBALL = "https://registry.npmjs.org/npm/-/npm-10.9.2.tgz"
INTEGRITY = "sha512-iriPEPIkoMYUy3F6f3wwSZAU93E0Eg6cHwIR6jzzOXWSy+SD/rOODEs74cVONHKSx2obXtuUoyidVEhISrisgQ=="


def main(folder):
    with urllib.request.urlopen(TARBALL, timeout=60) as response:
        data = response.read()
    digest = "sha512-" + base64.b64encode(hashlib.sha512(data).digest()).decode()
    if digest != INTEGRITY:
        sys.exit(f"get-npm.py: {TARBALL} is not the npm pinned here: its hash is {digest}")
    # The tarball is the one pinned; where Python has them (from 3.11.4 on,
    # not Debian 12's), the filters for archives from elsewhere apply too.
    safe = {"filter": "data"} if hasattr(tarfile, "data_filter") else {}
    with tarfile.open(fileobj=io.BytesIO(data)) as tar:
        tar.extractall(folder, **safe)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__.split("\n\n")[1])
    main(sys.argv[1])
