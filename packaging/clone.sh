#!/usr/bin/env bash
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Clones the checkout CHECKOUT into DEST, with git clone's further options
# after them, wherever a clone of the checkout is made: the release's
# repository of its own, CI's clone with Windows line ends, refusals.sh and
# interrupted-release.sh. The checkout may belong to another user than the
# caller, as in a CI container: git, and the upload-pack that it runs in
# the checkout, are told that it is safe. git clears the environment's
# settings for upload-pack, so its command line names the checkout by a
# variable of its own, which takes any path as it is.
#
#   packaging/clone.sh CHECKOUT DEST [CLONE-OPTION...]

set -euo pipefail
[ $# -ge 2 ] || { echo "usage: packaging/clone.sh CHECKOUT DEST [CLONE-OPTION...]" >&2; exit 2; }
LINEARSEARCH_CHECKOUT=$(cd "$1" && pwd -P)
export LINEARSEARCH_CHECKOUT
dest=$2
shift 2
# shellcheck disable=SC2016 # the variable is for upload-pack's shell to expand
exec git -c "safe.directory=$LINEARSEARCH_CHECKOUT" -c "safe.directory=$LINEARSEARCH_CHECKOUT/.git" clone --quiet \
  --upload-pack='git -c safe.directory="$LINEARSEARCH_CHECKOUT" -c safe.directory="$LINEARSEARCH_CHECKOUT/.git" upload-pack' \
  "$@" -- "$LINEARSEARCH_CHECKOUT" "$dest"
