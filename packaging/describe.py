#!/usr/bin/env python3
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
"""Writes what a release says about its packages, for packaging/release.sh.

  describe.py sbom PACKAGE VERSION COMMIT [RUNTIME-PACKAGES]
      prints the bill of materials of PACKAGE, in CycloneDX 1.6 JSON: the
      program as the main component, made from the git commit COMMIT; each component built into it (read
      from RUNTIME-PACKAGES, the runtime-packages.txt of the build that made
      it, with the exact version of the Debian package that supplied it) or,
      for a Debian package, required by it (from its Depends, with the range
      stated there); and the SHA-256 of each file in the package.

  describe.py buildinfo VERSION BUILD-PACKAGES FILE...
      prints the .buildinfo of the files FILE..., as dpkg-genbuildinfo
      writes one: the SHA-256 (with MD5 and SHA-1) and size of each, and
      Installed-Build-Depends, the exact version of each Debian package that
      the build uses, BUILD-PACKAGES (a comma-separated list), with
      build-essential and the essential packages, and each package that
      they depend on, as installed on the machine. The build's date, which
      dpkg-genbuildinfo adds, is left out.

Nothing in either depends on the time or on chance, so that two runs on
the same packages and the same machine give the same bytes.
"""

import hashlib
import io
import json
import os
import re
import subprocess
import sys
import tarfile
import tempfile
import urllib.parse
import zipfile

# The licence of each runtime library, as an SPDX expression, by the name
# its notice goes by or the Debian package that supplies it at run time.
LICENCES = {
    "libstdc++": "GPL-3.0-or-later WITH GCC-exception-3.1",
    "libgcc": "GPL-3.0-or-later WITH GCC-exception-3.1",
    "glibc": "LGPL-2.1-or-later",
    "mingw-w64": "ZPL-2.1",
    "winpthreads": "MIT AND BSD-3-Clause",
    "libc6": "LGPL-2.1-or-later",
    "libstdc++6": "GPL-3.0-or-later WITH GCC-exception-3.1",
}


def dpkg_query(*args):
    return subprocess.run(["dpkg-query", *args], check=True, capture_output=True,
                          text=True).stdout


def purl(package, version, arch):
    at = "@" + urllib.parse.quote(version, safe="") if version else ""
    return f"pkg:deb/debian/{package}{at}?arch={arch}"


def property_list(**values):
    return [{"name": f"linearsearch:{key.replace('_', '-')}", "value": value}
            for key, value in values.items()]


def package_files(path):
    """Yields the name and contents of each file in a package."""
    if path.endswith(".zip"):
        with zipfile.ZipFile(path) as archive:
            for entry in archive.infolist():
                if not entry.is_dir():
                    yield entry.filename, archive.read(entry)
        return
    if path.endswith(".deb"):
        data = subprocess.run(["dpkg-deb", "--fsys-tarfile", path], check=True,
                              capture_output=True).stdout
        archive = tarfile.open(fileobj=io.BytesIO(data))
    else:
        archive = tarfile.open(path)
    with archive:
        for entry in archive:
            if entry.isfile():
                yield re.sub(r"^\./", "", entry.name), archive.extractfile(entry).read()


def linked_in(runtime_packages):
    """The runtime libraries a self-contained program holds."""
    components = []
    with open(runtime_packages, encoding="utf-8") as lines:
        for line in lines:
            name, _, package = line.rstrip("\n").split("\t")
            version, arch, source = dpkg_query(
                "-W", "-f=${Version}\t${Architecture}\t${source:Package}", package).split("\t")
            components.append({
                "type": "library",
                "bom-ref": f"library:{name}",
                "name": name,
                "version": version,
                "licenses": [{"expression": LICENCES[name]}],
                "purl": purl(package, version, arch),
                "properties": property_list(linking="linked in statically",
                                            debian_package=package,
                                            debian_source_package=source),
            })
    return components


def required(deb):
    """The packages a Debian package requires at run time, with their ranges."""
    fields = subprocess.run(["dpkg-deb", "-f", deb, "Depends", "Architecture"],
                            check=True, capture_output=True, text=True).stdout
    depends = re.search(r"^Depends: (.*)$", fields, re.M).group(1)
    arch = re.search(r"^Architecture: (.*)$", fields, re.M).group(1)
    components = []
    for dependency in depends.split(", "):
        package, version_range = re.fullmatch(r"(\S+)(?: \((.*)\))?", dependency).groups()
        properties = {"linking": "linked dynamically, required at run time"}
        if version_range:
            properties["version_range"] = version_range
        components.append({
            "type": "library",
            "bom-ref": f"library:{package}",
            "name": package,
            "licenses": [{"expression": LICENCES[package]}],
            "purl": purl(package, None, arch),
            "properties": property_list(**properties),
        })
    return components


def sbom(path, version, commit, runtime_packages=None):
    program = {
        "type": "application",
        "bom-ref": "linearsearch",
        "name": "linearsearch",
        "version": version,
        "licenses": [{"expression": "MIT"}],
        "purl": f"pkg:generic/linearsearch@{urllib.parse.quote(version, safe='')}",
        "properties": property_list(commit=commit),
    }
    if path.endswith(".deb"):
        libraries = required(path)
    elif runtime_packages:
        libraries = linked_in(runtime_packages)
    else:
        libraries = []
    files = [{
        "type": "file",
        "bom-ref": f"file:{name}",
        "name": name,
        "hashes": [{"alg": "SHA-256", "content": hashlib.sha256(data).hexdigest()}],
    } for name, data in sorted(package_files(path))]
    bom = {
        "bomFormat": "CycloneDX",
        "specVersion": "1.6",
        "version": 1,
        "metadata": {"component": program},
        "components": libraries + files,
        "dependencies": [{"ref": "linearsearch",
                          "dependsOn": [library["bom-ref"] for library in libraries]}],
    }
    return json.dumps(bom, indent=2, ensure_ascii=False) + "\n"


def buildinfo(version, build_packages, files):
    with tempfile.TemporaryDirectory(prefix="buildinfo.") as folder:
        debian = os.path.join(folder, "debian")
        os.mkdir(debian)
        with open(os.path.join(debian, "control"), "w", encoding="utf-8") as control:
            control.write(f"Source: linearsearch\nBuild-Depends: {build_packages}\n")
        with open(os.path.join(debian, "changelog"), "w", encoding="utf-8") as changelog:
            changelog.write(f"linearsearch ({version}) unstable; urgency=medium\n\n  * A release.\n\n"
                            " -- linearsearch <maintainers@linearsearch.invalid>  Thu, 01 Jan 1970 00:00:00 +0000\n")
        # Each file lies in the folder of the first.
        uploads = os.path.dirname(os.path.abspath(files[0]))
        with open(os.path.join(debian, "files"), "w", encoding="utf-8") as listed:
            for path in files:
                if os.path.dirname(os.path.abspath(path)) != uploads:
                    sys.exit(f"describe.py: {path} is not in {uploads}, beside {files[0]}")
                listed.write(f"{os.path.basename(path)} - -\n")
        written = subprocess.run(["dpkg-genbuildinfo", "--build=binary", "-O", f"-u{uploads}"],
                                 cwd=folder, check=True, capture_output=True, text=True).stdout
    return "".join(line for line in written.splitlines(keepends=True)
                   if not line.startswith("Build-Date: "))


def main(argv):
    if len(argv) in (4, 5) and argv[0] == "sbom":
        sys.stdout.write(sbom(*argv[1:]))
    elif len(argv) >= 4 and argv[0] == "buildinfo":
        sys.stdout.write(buildinfo(argv[1], argv[2], argv[3:]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
