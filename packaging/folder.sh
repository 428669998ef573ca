# shellcheck shell=bash
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# new_folder VARIABLE PARENT NAME: makes a new folder PARENT/NAME.XXXXXXXX,
# mode 0700, and names it in VARIABLE before it exists, so that a trap set
# first removes it whatever instant a signal comes. (In `dir=$(mktemp -d)`
# the folder exists before the shell knows its name.) Sourced by bash:
#
#   . packaging/folder.sh
#   work=""
#   trap '[ -z "$work" ] || rm -rf "$work"' EXIT
#   trap 'exit 1' INT TERM HUP
#   new_folder work "${TMPDIR:-/tmp}" NAME

new_folder() {
  local -n new_folder_name=$1
  for _ in 1 2 3; do
    new_folder_name=$(mktemp -u "$2/$3.XXXXXXXX") || break
    # mkdir fails where the name has been taken since: then another name.
    mkdir -m 700 -- "$new_folder_name" 2>/dev/null && return 0
  done
  new_folder_name=""
  echo "${0##*/}: cannot make a folder in $2" >&2
  return 1
}
