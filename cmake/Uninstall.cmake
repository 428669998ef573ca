# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Writes BUILD/uninstall.cmake, which removes under a prefix what
# `cmake --install BUILD` writes there (the README's uninstall line):
#
#   cmake -DPREFIX=FOLDER -P BUILD/uninstall.cmake
#
# It learns what the install writes from the install rules as configured
# now: it installs the build under a DESTDIR of its own in BUILD, with a
# prefix of a random name, so that an absolute install folder lands there
# as well, beside it. It then removes each file under FOLDER (or at its absolute
# path), under DESTDIR where that is set, as the install does, and of the
# folders, those of the program alone, named after it, once empty: shared
# ones, bin/, share/man/man1/ and FOLDER itself, stay, as make uninstall
# and apt leave them. It fails, naming each, where a path still stands
# after it. It keeps no record, so what it removes does not depend on what
# any install managed to write. Include it after project(); not in the
# Windows builds, nor in the Debian package's, which apt removes.

string(CONFIGURE [===[
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED PREFIX OR PREFIX STREQUAL "")
  message(FATAL_ERROR "Name the folder installed into: cmake -DPREFIX=FOLDER -P ${CMAKE_CURRENT_LIST_FILE}")
endif()
# As cmake --install takes its prefix: relative to where it runs, with /
# for \, and under DESTDIR. The kernel resolves the rest, as it does for
# the install.
string(REPLACE "\\" "/" prefix "${PREFIX}")
if(NOT IS_ABSOLUTE "${prefix}")
  string(PREPEND prefix "${CMAKE_CURRENT_SOURCE_DIR}/")
endif()
set(destdir "$ENV{DESTDIR}")

# The stage is named before it is made, and mkdir fails where the name is
# taken, as by an uninstall running at the same time.
foreach(try RANGE 3)
  string(RANDOM LENGTH 12 token)
  set(stage "${CMAKE_CURRENT_LIST_DIR}/uninstall-stage.${token}")
  execute_process(COMMAND mkdir -- "${stage}" RESULT_VARIABLE made ERROR_QUIET)
  if(made EQUAL 0)
    break()
  endif()
endforeach()
if(NOT made EQUAL 0)
  message(FATAL_ERROR "Cannot make a folder in ${CMAKE_CURRENT_LIST_DIR}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "DESTDIR=${stage}"
    "${CMAKE_COMMAND}" --install "${CMAKE_CURRENT_LIST_DIR}" --prefix "/${token}"
  OUTPUT_QUIET ERROR_VARIABLE error RESULT_VARIABLE status)
# The folder's own path, in the glob, stands for itself. The lists hold
# paths from the stage, never the prefix or the stage itself, whose
# characters a list may not hold.
string(REGEX REPLACE "([[*?])" "[\\1]" pattern "${stage}")
file(GLOB_RECURSE staged LIST_DIRECTORIES false RELATIVE "${stage}" "${pattern}/*")
file(REMOVE_RECURSE "${stage}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Cannot list what an install of ${CMAKE_CURRENT_LIST_DIR} writes:\n${error}")
endif()

set(paths "")
set(folders "")
foreach(path IN LISTS staged)
  # Each folder of the path from the first named after the program.
  get_filename_component(folder "${path}" DIRECTORY)
  while(folder MATCHES "(^|/)@PROJECT_NAME@(/|$)")
    list(APPEND folders "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
# A path of the list where it is: under the prefix, or absolute.
function(locate path)
  if(path MATCHES "^${token}/(.*)$")
    set(located "${destdir}${prefix}/${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(located "${destdir}/${path}" PARENT_SCOPE)
  endif()
endfunction()

set(stood "")
foreach(path IN LISTS staged)
  locate("${path}")
  file(REMOVE "${located}")
  if(EXISTS "${located}" OR IS_SYMLINK "${located}")
    string(APPEND stood "\n  ${located}")
  endif()
endforeach()
# The deepest first, so that a folder is empty once its own are gone; one
# that holds a file of the user's stays.
list(REMOVE_DUPLICATES folders)
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
  locate("${folder}")
  execute_process(COMMAND rmdir -- "${located}" ERROR_QUIET)
  string(REGEX REPLACE "([[*?])" "[\\1]" pattern "${located}")
  file(GLOB left LIST_DIRECTORIES true "${pattern}/*")
  if(IS_DIRECTORY "${located}" AND left STREQUAL "")
    string(APPEND stood "\n  ${located}")
  endif()
endforeach()
if(NOT stood STREQUAL "")
  message(FATAL_ERROR "Cannot remove:${stood}")
endif()
message(STATUS "Removed what the install writes under ${prefix}, and the folders of @PROJECT_NAME@ it left empty")
]===] uninstall @ONLY)
file(WRITE "${PROJECT_BINARY_DIR}/uninstall.cmake" "${uninstall}")
