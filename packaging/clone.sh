#!/usr/bin/env bash
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Clones the checkout CHECKOUT into DEST, with git's further options
# before them, for the checks that work on a clone: CI's clone with Windows
# line ends, refusals.sh and interrupted-release.sh. The checkout may
# belong to another user than the caller, as in a CI container: git, and
# the upload-pack it runs, are told that it is safe, through the
# environment, which takes any path as it is.
#
#   packaging/clone.sh [GIT-OPTION...] CHECKOUT DEST

set -euo pipefail
[ $# -ge 2 ] || { echo "usage: packaging/clone.sh [GIT-OPTION...] CHECKOUT DEST" >&2; exit 2; }
source=$(cd "${*: -2:1}" && pwd -P)
GIT_CONFIG_COUNT=2 GIT_CONFIG_KEY_0=safe.directory GIT_CONFIG_VALUE_0=$source \
  GIT_CONFIG_KEY_1=safe.directory GIT_CONFIG_VALUE_1=$source/.git \
  exec git "${@:1:$#-2}" clone --quiet "$source" "${*: -1}"
