#!/bin/sh
# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Checks that EXE is a 32-bit x86 console executable that runs where the
# toolchain's runtime DLLs are not installed: it imports from Windows' own
# DLLs only. Its header names the oldest version of Windows it runs on, NT
# MAJOR.MINOR (cmake/Facts.cmake's), as OS and subsystem version, and it
# carries an application manifest (a resource of type 24) that runs it as
# the user who starts it. CTest runs it on the build's program as
# windows-executable, and tests/release/packages.sh on the ZIP's.
#
#   tests/windows-executable.sh OBJDUMP EXE MAJOR MINOR

[ $# -eq 4 ] || { echo "usage: tests/windows-executable.sh OBJDUMP EXE MAJOR MINOR" >&2; exit 2; }
headers=$("$1" -p "$2") || exit 1
dlls=$(echo "$headers" | sed -n 's/^[[:space:]]*DLL Name: //p')
echo "$2 imports: $dlls"
echo "$headers" | grep -E '^(Major|Minor)(OSystem|Subsystem)Version'
echo "$headers" | grep -q 'file format pei-i386' &&
  echo "$headers" | grep -qE '^Subsystem.*\(Windows CUI\)' &&
  [ -n "$dlls" ] && ! echo "$dlls" | grep -viqxE 'kernel32\.dll|msvcrt\.dll' &&
  echo "$headers" | grep -qx "MajorOSystemVersion[[:space:]]*$3" &&
  echo "$headers" | grep -qx "MinorOSystemVersion[[:space:]]*$4" &&
  echo "$headers" | grep -qx "MajorSubsystemVersion[[:space:]]*$3" &&
  echo "$headers" | grep -qx "MinorSubsystemVersion[[:space:]]*$4" &&
  echo "$headers" | grep -q 'Entry: ID: 0x000018,' &&
  grep -q 'level="asInvoker"' "$2"
