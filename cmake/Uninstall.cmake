# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# The record of every install from a build folder, and BUILD/uninstall.cmake,
# which removes what they wrote (the README's uninstall line):
#
#   cmake -P BUILD/uninstall.cmake                  every install recorded
#   cmake -DPREFIX=FOLDER -P BUILD/uninstall.cmake  the one into FOLDER, under
#                                                   DESTDIR where it is set
#
# An install into a folder is recorded in BUILD/installs/MD5.txt, MD5 that
# of the folder's path as realpath resolves it, so that every spelling of
# one folder names one record. Its lines: "P" and that path; "D" and each
# folder the install made, parents first; "F", a file's SHA-256 and its
# path as resolved. The folders are noted before anything is installed and
# the files once everything is, so an install that fails half-way records
# its folders alone. The uninstall removes a file whose checksum is the
# one recorded and keeps another, the user's; a file it does not find
# stays in the record, and the uninstall fails, naming it.
#
# Include it before every install() of the project, whose first rule it
# then is; linearsearch_record_install(), after every install(), adds the
# last.

include_guard(GLOBAL)

set(linearsearch_install_folders "${CMAKE_INSTALL_BINDIR}" "${CMAKE_INSTALL_MANDIR}/man1"
  "${CMAKE_INSTALL_DOCDIR}/notices" notices)
# Helpers of the install and the uninstall. Paths are read a line at a
# time from text, never as a list, which a [ or ] would change.
set(linearsearch_helpers [===[
  # A path as realpath resolves it, relative to where CMake runs.
  function(linearsearch_resolve name path)
    execute_process(COMMAND realpath -m -- "${path}" OUTPUT_VARIABLE real COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX REPLACE "\n$" "" real "${real}")
    set(${name} "${real}" PARENT_SCOPE)
  endfunction()
  # Takes the last line of the text in <lines>, each line ending in \n.
  macro(linearsearch_pop line lines)
    string(REGEX REPLACE "\n$" "" ${lines} "${${lines}}")
    string(FIND "${${lines}}" "\n" end REVERSE)
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${${lines}}" ${end} -1 ${line})
    string(SUBSTRING "${${lines}}" 0 ${end} ${lines})
  endmacro()
]===])

install(CODE "set(linearsearch_folders [==[${linearsearch_install_folders}]==])
  set(linearsearch_records [==[${PROJECT_BINARY_DIR}/installs]==])
  ${linearsearch_helpers}")
install(CODE [===[
  set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  # CMake's manifest splits a path at a ; or a line break, and an install
  # turns a \ into a /.
  if(prefix MATCHES "[;\n\\]")
    message(FATAL_ERROR "${prefix} holds a ;, a \\ or a line break, "
      "which CMake's record of an install cannot hold: install into another folder")
  endif()
  linearsearch_resolve(linearsearch_prefix "${prefix}")
  string(MD5 key "${linearsearch_prefix}")
  set(linearsearch_record "${linearsearch_records}/${key}.txt")
  set(made "")
  set(folder "${linearsearch_prefix}")
  while(NOT IS_DIRECTORY "${folder}")
    string(PREPEND made "D ${folder}\n")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
  foreach(relative IN LISTS linearsearch_folders)
    set(folder "${linearsearch_prefix}")
    string(REPLACE "/" ";" parts "${relative}")
    foreach(part IN LISTS parts)
      string(APPEND folder "/${part}")
      if(NOT IS_DIRECTORY "${folder}")
        string(APPEND made "D ${folder}\n")
      endif()
    endforeach()
  endforeach()
  if(NOT EXISTS "${linearsearch_record}")
    string(PREPEND made "P ${linearsearch_prefix}\n")
  endif()
  file(APPEND "${linearsearch_record}" "${made}")
]===])

function(linearsearch_record_install)
  install(CODE [===[
    # The manifest's paths leave DESTDIR out.
    string(REPLACE ";" "\n" manifest "${CMAKE_INSTALL_MANIFEST_FILES}\n")
    set(files "")
    while(NOT manifest STREQUAL "")
      linearsearch_pop(file manifest)
      linearsearch_resolve(file "$ENV{DESTDIR}${file}")
      file(SHA256 "${file}" sha256)
      string(PREPEND files "F ${sha256} ${file}\n")
    endwhile()
    file(APPEND "${linearsearch_record}" "${files}")
  ]===])
endfunction()

file(WRITE "${PROJECT_BINARY_DIR}/uninstall.cmake" "cmake_minimum_required(VERSION 3.25)
${linearsearch_helpers}" [===[
set(records "${CMAKE_CURRENT_LIST_DIR}/installs")
if(EXISTS "${CMAKE_CURRENT_LIST_DIR}/installs.txt")
  message(FATAL_ERROR "${CMAKE_CURRENT_LIST_DIR}/installs.txt records installs by an earlier "
    "version, by their spelling: install again into each folder that its lines \"P …\" name, "
    "then delete it and uninstall")
endif()
if(DEFINED PREFIX)
  linearsearch_resolve(wanted "$ENV{DESTDIR}${PREFIX}")
  string(MD5 key "${wanted}")
  set(chosen "${records}/${key}.txt\n")
  if(NOT EXISTS "${records}/${key}.txt")
    message(FATAL_ERROR "No install into ${wanted} is recorded in ${records}")
  endif()
else()
  file(GLOB chosen "${records}/*.txt")
  if(NOT chosen STREQUAL "")
    string(REPLACE ";" "\n" chosen "${chosen}\n")
  endif()
endif()
while(NOT chosen STREQUAL "")
  linearsearch_pop(record chosen)
  file(READ "${record}" lines)
  string(REGEX MATCH "^P [^\n]*" prefix "${lines}")
  string(SUBSTRING "${prefix}" 2 -1 prefix)
  # Last line first: a later install's line of a path is the one that holds.
  set(seen "\n") # each path handled, a line each
  set(folders "")
  set(missing "")
  while(NOT lines STREQUAL "")
    linearsearch_pop(line lines)
    string(REGEX MATCH "^([PDF]) ([0-9a-f]+ )?(.*)" line "${line}")
    set(kind "${CMAKE_MATCH_1}")
    set(sha256 "${CMAKE_MATCH_2}")
    set(path "${CMAKE_MATCH_3}")
    if(kind STREQUAL "D")
      # Children come before their parents.
      string(PREPEND folders "D ${path}\n")
      execute_process(COMMAND rmdir -- "${path}" RESULT_VARIABLE failed ERROR_QUIET)
      if(NOT failed)
        message(STATUS "Removing: ${path}/")
      endif()
    endif()
    string(FIND "${seen}" "\n${path}\n" known)
    if(NOT kind STREQUAL "F" OR NOT known EQUAL -1)
      continue()
    endif()
    string(APPEND seen "${path}\n")
    if(NOT EXISTS "${path}" AND NOT IS_SYMLINK "${path}")
      string(PREPEND missing "F ${sha256}${path}\n")
    else()
      set(now "")
      if(NOT IS_SYMLINK "${path}" AND NOT IS_DIRECTORY "${path}")
        file(SHA256 "${path}" now)
      endif()
      if("${now} " STREQUAL sha256)
        message(STATUS "Removing: ${path}")
        file(REMOVE "${path}")
      else()
        message(STATUS "Keeping: ${path}, which is not the file that the install wrote")
      endif()
    endif()
  endwhile()
  if(missing STREQUAL "")
    file(REMOVE "${record}")
  else()
    file(WRITE "${record}" "P ${prefix}\n${folders}${missing}")
    string(REGEX REPLACE "F [0-9a-f]+ ([^\n]*)\n" " \\1" missing_paths "${missing}")
    message(SEND_ERROR "These files of the install into ${prefix} were not found, and stay "
      "in its record, ${record}:${missing_paths}")
  endif()
endwhile()
]===])
