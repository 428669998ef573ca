# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
"""Fetches npm 10.9.2 from the npm registry into FOLDER, checked against
its pinned hash, for a machine without npm (Debian's npm package brings
some 330 packages more); .ci/run runs FOLDER/package/bin/npm-cli.js with
node. The proxy's certificate, where one re-signs TLS, is SSL_CERT_FILE.

  python3 tests/node/fetch-npm.py FOLDER
"""

import base64
import hashlib
import io
import sys
import tarfile
import urllib.request

TARBALL = "https://registry.npmjs.org/npm/-/npm-10.9.2.tgz"
PINNED = "sha512-iriPEPIkoMYUy3F6f3wwSZAU93E0Eg6cHwIR6jzzOXWSy+SD/rOODEs74cVONHKSx2obXtuUoyidVEhISrisgQ=="


def main(argv):
    if len(argv) != 1:
        sys.exit(__doc__)
    with urllib.request.urlopen(TARBALL, timeout=60) as response:
        data = response.read()
    digest = "sha512-" + base64.b64encode(hashlib.sha512(data).digest()).decode()
    if digest != PINNED:
        sys.exit(f"fetch-npm.py: {TARBALL} is not the npm pinned here: its hash is {digest}")
    # Python 3.11.4 and later (not Debian 12's) also filter what they unpack.
    safe = {"filter": "data"} if hasattr(tarfile, "data_filter") else {}
    with tarfile.open(fileobj=io.BytesIO(data)) as tar:
        tar.extractall(argv[0], **safe)


if __name__ == "__main__":
    main(sys.argv[1:])
