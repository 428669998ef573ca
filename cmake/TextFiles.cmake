# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# linearsearch_copy_text(<from> <to> <crlf>)
#   Copies a text file at configure time, with CRLF line ends where <crlf> is
#   true, and again whenever the file changes.
#
# linearsearch_gzip(<file>)
#   Compresses <file>, a file of the build, into <file>.gz at build time, as
#   Debian compresses manual pages and changelogs: at the highest level, with
#   no name or time inside, so that two builds give the same bytes.
#
# linearsearch_text_lines(<list> <text>)
#   Splits <text> into a list of its lines, with each semicolon, bracket and
#   backslash, which would split, join or end a CMake list's element, held
#   as a control character; linearsearch_text_restore(<name>) puts the text
#   of the variable <name> back as written.
#
# linearsearch_text_marked(<line> <offset> <marked>)
#   Where <marked>, a file's bytes as hex pairs each followed by a blank,
#   holds a !, sets <line> to the number of the line it stands on and
#   <offset> to its place in <marked>; else sets both to "".

include_guard(GLOBAL)

function(linearsearch_copy_text from to crlf)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${from}")
  file(READ "${from}" text)
  if(crlf)
    string(REPLACE "\n" "\r\n" text "${text}")
  endif()
  file(WRITE "${to}" "${text}")
endfunction()

function(linearsearch_gzip file)
  get_filename_component(name "${file}" NAME)
  get_filename_component(dir "${file}" DIRECTORY)
  add_custom_command(OUTPUT "${file}.gz"
    COMMAND gzip -9nkf "${name}"
    DEPENDS "${file}"
    WORKING_DIRECTORY "${dir}"
    VERBATIM)
  string(MAKE_C_IDENTIFIER "${name}" target)
  add_custom_target(linearsearch_gzip_${target} ALL DEPENDS "${file}.gz")
endfunction()

string(ASCII 1 linearsearch_semicolon)
string(ASCII 2 linearsearch_open)
string(ASCII 3 linearsearch_close)
string(ASCII 4 linearsearch_backslash)
function(linearsearch_text_lines list text)
  string(REPLACE "\\" "${linearsearch_backslash}" text "${text}")
  string(REPLACE ";" "${linearsearch_semicolon}" text "${text}")
  string(REPLACE "[" "${linearsearch_open}" text "${text}")
  string(REPLACE "]" "${linearsearch_close}" text "${text}")
  string(REGEX REPLACE "\n$" "" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${list} "${text}" PARENT_SCOPE)
endfunction()
macro(linearsearch_text_restore name)
  string(REPLACE "${linearsearch_semicolon}" ";" ${name} "${${name}}")
  string(REPLACE "${linearsearch_backslash}" "\\" ${name} "${${name}}")
  string(REPLACE "${linearsearch_open}" "[" ${name} "${${name}}")
  string(REPLACE "${linearsearch_close}" "]" ${name} "${${name}}")
endmacro()

function(linearsearch_text_marked line offset marked)
  string(FIND "${marked}" "!" at)
  if(at EQUAL -1)
    set(${line} "" PARENT_SCOPE)
    set(${offset} "" PARENT_SCOPE)
    return()
  endif()
  string(SUBSTRING "${marked}" 0 ${at} before)
  string(REGEX MATCHALL "0a " ends "${before}")
  list(LENGTH ends number)
  math(EXPR number "${number} + 1")
  set(${line} "${number}" PARENT_SCOPE)
  set(${offset} "${at}" PARENT_SCOPE)
endfunction()
