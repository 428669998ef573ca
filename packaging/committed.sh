#!/usr/bin/env bash
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Fails, naming them, when tracked files of the checkout CHECKOUT have
# changes, staged or not, as git status sees them: CI and the release
# check a commit, which would leave them out.
# The checkout may belong to another user than the caller, as in a CI
# container, and is trusted. WHO begins the message.
#
#   packaging/committed.sh CHECKOUT WHO

set -euo pipefail
[ $# -eq 2 ] || { echo "usage: packaging/committed.sh CHECKOUT WHO" >&2; exit 2; }
export GIT_CONFIG_COUNT=1 GIT_CONFIG_KEY_0=safe.directory GIT_CONFIG_VALUE_0=$1
git -C "$1" rev-parse --verify --quiet 'HEAD^{commit}' >/dev/null 2>&1 || {
  echo "$2: $1 is no git checkout with a commit, which CI and the release check" >&2
  exit 1
}
changed=$(git -C "$1" -c core.quotePath=false status --porcelain --untracked-files=no | cut -c4-)
[ -z "$changed" ] || {
  echo "$2: these tracked files have changes, staged or not, which a check of the commit would leave out; commit them first: ${changed//$'\n'/ }" >&2
  exit 1
}
