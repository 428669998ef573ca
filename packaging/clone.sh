#!/usr/bin/env bash
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Clones the checkout CHECKOUT into DEST, with git clone's options after
# them. The checkout may belong to another user, as in a CI container: git
# and the upload-pack it runs there are told that it is safe, upload-pack
# through a variable on its command line, as git clears the environment's
# settings for it.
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
