# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# The record of every install from a build folder, and BUILD/uninstall.cmake,
# which removes what they wrote (the README's uninstall line):
#
#   cmake -P BUILD/uninstall.cmake                  every install recorded
#   cmake -DPREFIX=FOLDER -P BUILD/uninstall.cmake  those into FOLDER, under
#                                                   DESTDIR where it is set
#
# The record, BUILD/installs.txt, is a line a path: "P" and an install's
# folder, under DESTDIR; then "D" and each folder it made, parents first;
# then "F" and each file CMake installed, as its install_manifest.txt
# writes it. Every path stands as it was written, and the kernel resolves
# it when it is removed. The folders are noted before anything is
# installed, and the files once everything is, so an install that fails
# half-way records its folders alone, and the next install into that
# folder adds its files. FOLDER names a record's folder when realpath
# resolves both to one.
#
# Include it before every install() of the project, whose first rule it
# then is; linearsearch_record_install(), after every install(), adds the
# last.

include_guard(GLOBAL)

# Every folder, relative to the prefix, that an install puts a file into.
set(linearsearch_install_folders "${CMAKE_INSTALL_BINDIR}" "${CMAKE_INSTALL_MANDIR}/man1"
  "${CMAKE_INSTALL_DOCDIR}/notices" notices)

install(CODE "set(linearsearch_folders [==[${linearsearch_install_folders}]==])
  set(linearsearch_record [==[${PROJECT_BINARY_DIR}/installs.txt]==])")
install(CODE [===[
  # Paths relative to the folder the install runs in, as CMake takes them.
  function(linearsearch_absolute name path)
    if(NOT IS_ABSOLUTE "${path}")
      set(path "${CMAKE_CURRENT_SOURCE_DIR}/${path}")
    endif()
    set(${name} "${path}" PARENT_SCOPE)
  endfunction()
  linearsearch_absolute(linearsearch_prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  # CMake's manifest splits a path at a ; or a line break, and an install
  # turns a \ into a /.
  if(linearsearch_prefix MATCHES "[;\n\\]")
    message(FATAL_ERROR "${linearsearch_prefix} holds a ;, a \\ or a line break, "
      "which CMake's record of an install cannot hold: install into another folder")
  endif()
  set(linearsearch_made "")
  set(folder "${linearsearch_prefix}")
  while(NOT IS_DIRECTORY "${folder}")
    string(PREPEND linearsearch_made "D ${folder}\n")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
  foreach(relative IN LISTS linearsearch_folders)
    set(folder "${linearsearch_prefix}")
    string(REPLACE "/" ";" parts "${relative}")
    foreach(part IN LISTS parts)
      string(APPEND folder "/${part}")
      string(FIND "\n${linearsearch_made}" "\nD ${folder}\n" known)
      if(NOT IS_DIRECTORY "${folder}" AND known EQUAL -1)
        string(APPEND linearsearch_made "D ${folder}\n")
      endif()
    endforeach()
  endforeach()
  file(APPEND "${linearsearch_record}" "P ${linearsearch_prefix}\n${linearsearch_made}")
]===])

function(linearsearch_record_install)
  install(CODE [===[
    # The manifest's paths are absolute; a [ or ] in them would stop a
    # foreach() from splitting the list.
    set(destdir "$ENV{DESTDIR}")
    if(NOT destdir STREQUAL "")
      linearsearch_absolute(destdir "${destdir}")
    endif()
    string(REPLACE ";" "\nF ${destdir}" files "F ${destdir}${CMAKE_INSTALL_MANIFEST_FILES}")
    file(APPEND "${linearsearch_record}" "P ${linearsearch_prefix}\n${files}\n")
  ]===])
endfunction()

file(WRITE "${PROJECT_BINARY_DIR}/uninstall.cmake" [===[
cmake_minimum_required(VERSION 3.25)
set(record "${CMAKE_CURRENT_LIST_DIR}/installs.txt")
# The folder a path names, as the kernel resolves it, or the path itself
# where it is gone.
function(resolve name path)
  execute_process(COMMAND realpath -e -- "${path}" OUTPUT_VARIABLE real
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(failed)
    set(real "${path}")
  endif()
  set(${name} "${real}" PARENT_SCOPE)
endfunction()
# Takes the first line of the text in <lines> into <line>, reading text
# line by line, not as a list, which a [ or ] would change.
macro(pop line lines)
  string(FIND "${${lines}}" "\n" end)
  string(SUBSTRING "${${lines}}" 0 ${end} ${line})
  math(EXPR end "${end} + 1")
  string(SUBSTRING "${${lines}}" ${end} -1 ${lines})
endmacro()
if(DEFINED PREFIX)
  resolve(wanted "$ENV{DESTDIR}${PREFIX}")
endif()
set(text "")
if(EXISTS "${record}")
  file(READ "${record}" text)
endif()
set(kept "") # the lines of the installs into other folders
set(folders "") # the folders to remove if empty, children first
set(found "\n") # each folder uninstalled, a line each
set(emptied "\n") # those of which a file was removed
while(NOT text STREQUAL "")
  pop(line text)
  string(SUBSTRING "${line}" 2 -1 path)
  if(line MATCHES "^P ")
    set(prefix "${path}")
    resolve(real "${path}")
    set(mine TRUE)
    if(DEFINED PREFIX AND NOT real STREQUAL wanted)
      set(mine FALSE)
    endif()
    string(FIND "${found}" "\n${prefix}\n" known)
    if(mine AND known EQUAL -1)
      string(APPEND found "${prefix}\n")
    endif()
  endif()
  if(NOT mine)
    string(APPEND kept "${line}\n")
  elseif(line MATCHES "^D ")
    string(PREPEND folders "${path}\n")
  elseif(line MATCHES "^F " AND (EXISTS "${path}" OR IS_SYMLINK "${path}"))
    message(STATUS "Removing: ${path}")
    file(REMOVE "${path}")
    string(APPEND emptied "${prefix}\n")
  endif()
endwhile()
while(NOT folders STREQUAL "")
  pop(folder folders)
  if(IS_DIRECTORY "${folder}")
    execute_process(COMMAND rmdir -- "${folder}" RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed)
      message(STATUS "Removing: ${folder}/")
    endif()
  endif()
endwhile()
file(WRITE "${record}" "${kept}")
if(found STREQUAL "\n" AND DEFINED PREFIX)
  message(FATAL_ERROR "No install into ${PREFIX} is recorded in ${record}")
endif()
string(SUBSTRING "${found}" 1 -1 found)
while(NOT found STREQUAL "")
  pop(prefix found)
  string(FIND "${emptied}" "\n${prefix}\n" known)
  if(known EQUAL -1)
    message(SEND_ERROR "Nothing was left to remove of the install into ${prefix}: "
      "its files had gone already")
  endif()
endwhile()
]===])
