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
