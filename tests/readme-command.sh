#!/usr/bin/env bash
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Prints a command that a README shows its reader: the code block after the
# line that begins "<!-- NAME:", every line of it. CI and the tests run the
# commands as the README writes them.
#
#   tests/readme-command.sh NAME [README]    README.md of the checkout by
#                                            default

set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: tests/readme-command.sh NAME [README]" >&2
  exit 2
fi
readme=${2:-$(dirname "$0")/../README.md}
command=$(awk -v marker="<!-- $1:" 'index($0, marker) == 1 { found = 1; next }
  found && /^```/ { if (inside) exit; inside = 1; next }
  inside { print }' "$readme")
[ -n "$command" ] || { echo "readme-command.sh: no $1 in $readme" >&2; exit 1; }
printf '%s\n' "$command"
