#!/bin/sh
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Runs the Windows build's tests under wine, in a wine prefix of the build's
# own, with wine's messages off.
#
#   wine.sh PREFIX COMMAND [ARG...]   runs COMMAND (wine and a program)
#   wine.sh --start PREFIX WINE       sets the prefix up and starts its server,
#                                     once, before the tests
#   wine.sh --stop PREFIX WINESERVER  ends every wine process of the prefix
#                                     and waits until its server has gone,
#                                     so that none is left behind when the
#                                     prefix is removed; a process of the
#                                     prefix that outlives its server (a
#                                     winedevice.exe can) is killed
#
# Every wine process needs a wineserver, and the first one starts it, and
# wine's services, with that process's standard output and error. CTest reads
# those to their end, so it would wait for the server to exit after each test.
# So --start starts a server that stays until it is stopped, with its output
# on the null device, and sets the prefix up under it.
#
# On a new prefix wine goes on setting it up for several seconds after
# wineboot returns: its desktop closes after some seconds, its device
# services restart after some more. A console program at a terminal that
# starts meanwhile shows its prompt, but the keys typed at the terminal never
# reach it. So --start sets a new prefix up under a server of its own, which
# it then stops, ending all of that; the tests' server then starts wine's
# services on a prefix already set up, as on every later run. That start too
# opens the desktop, so --start waits until it has closed; a console program
# started after that opens a desktop of its own.
#
# The DLL overrides keep wine from offering to install its .NET and HTML
# engines when it sets a prefix up.

set -u

mode=run
case $1 in
--start | --stop)
  mode=$1
  shift
  ;;
esac
WINEPREFIX=$1
WINEDEBUG=-all
WINEDLLOVERRIDES=mscoree,mshtml=
# wine finds the prefix's server in a folder under TMPDIR, which is the
# prefix's own, whatever TMPDIR the caller has.
TMPDIR=$WINEPREFIX/tmp
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES TMPDIR
shift

# Prints the process ID of every process of this prefix, but this one's,
# whose command line holds the text $1.
prefix_processes() {
  for process in /proc/[0-9]*; do
    [ "${process#/proc/}" != $$ ] || continue
    { tr '\0' ' ' <"$process/cmdline"; } 2>/dev/null | grep -qF -- "$1" || continue
    { tr '\0' '\n' <"$process/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
      echo "${process#/proc/}"
  done
}

# Whether a wine desktop of this prefix is open.
desktop_open() {
  [ -n "$(prefix_processes 'explorer.exe /desktop')" ]
}

case $mode in
run)
  mkdir -p "$TMPDIR" || exit 1
  exec "$@"
  ;;
--stop)
  # A prefix without its folder for the server has no server.
  if [ -d "$TMPDIR" ]; then
    "$1" -k
    "$1" -w
  fi
  left=$(prefix_processes '')
  if [ -n "$left" ]; then
    # shellcheck disable=SC2086 # one process ID a word
    kill -KILL $left 2>/dev/null
    waited=0
    while [ -n "$(prefix_processes '')" ] && [ $waited -lt 50 ]; do
      sleep 0.1
      waited=$((waited + 1))
    done
  fi
  exit 0
  ;;
esac

mkdir -p "$TMPDIR" || exit 1
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  "$1" wineboot --init </dev/null >/dev/null 2>&1 || exit 1
  wineserver -k
  wineserver -w
fi
# A server left running by an earlier run serves as well as a new one.
wineserver -p </dev/null >/dev/null 2>&1
"$1" wineboot --init </dev/null >/dev/null 2>&1 || exit 1
waited=0
while desktop_open; do
  if [ $waited -ge 600 ]; then
    echo "wine.sh: wine's desktop is still open a minute after setting up $WINEPREFIX" >&2
    exit 1
  fi
  sleep 0.1
  waited=$((waited + 1))
done
