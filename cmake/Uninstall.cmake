# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# A record of every install, and the script that removes what it
# installed: `cmake -P BUILD/uninstall.cmake` (the README's uninstall
# line), made from cmake/uninstall.cmake.in.
#
# CMake's own install_manifest.txt holds a path a line, so that a path
# with a line break in it reads as two, and each install overwrites it.
# So an install also records itself in BUILD/installs/, a file for each
# folder it installs into (DESTDIR and prefix, absolute and normalised, so
# that any spelling of it names the same record): the files installed
# there, and the folders among those below it that an install made (the
# folder itself and those above it among them, where it made them). A
# second install into the folder adds to its record. Each path is written
# as a bracket argument, which holds a line break as any other character;
# while they are CMake lists, a [ or ] of theirs stands as a control
# character, as a list is not split within brackets. A path with a ; or a
# \ cannot be a list element or an install folder, and the install refuses
# it before it installs anything.
#
# Include it before every install() of the project, whose first rule it
# then is; linearsearch_record_install(), after every install(), adds the
# last.

include_guard(GLOBAL)

# Every folder, relative to the prefix, that an install puts a file into,
# and so may make, with the folders above it; an install into another
# stops, to be added here.
set(linearsearch_install_folders "${CMAKE_INSTALL_BINDIR}" "${CMAKE_INSTALL_MANDIR}/man1"
  "${CMAKE_INSTALL_DOCDIR}/notices" notices)

configure_file("${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake.in" uninstall.cmake COPYONLY)

install(CODE "set(linearsearch_folders [==[${linearsearch_install_folders}]==])
  set(linearsearch_records [==[${PROJECT_BINARY_DIR}/installs]==])")
install(CODE [===[
  cmake_policy(PUSH)
  cmake_policy(VERSION 3.25)
  string(ASCII 2 linearsearch_open)
  string(ASCII 3 linearsearch_close)
  # The path, absolute from the folder the install runs in and normalised,
  # with its brackets as control characters.
  function(linearsearch_spelling name path)
    cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
    string(REGEX REPLACE "(.)/$" "\\1" path "${path}")
    string(REPLACE "[" "${linearsearch_open}" path "${path}")
    string(REPLACE "]" "${linearsearch_close}" path "${path}")
    set(${name} "${path}" PARENT_SCOPE)
  endfunction()
  set(linearsearch_prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  if(linearsearch_prefix MATCHES ";|\\\\|]==]")
    message(FATAL_ERROR "${linearsearch_prefix} holds a ;, a \\ or ]==], with which no "
      "install can be recorded: install into another folder")
  endif()
  linearsearch_spelling(linearsearch_root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  # The folders that this install may make and that do not exist yet.
  set(linearsearch_made "")
  set(linearsearch_known "${linearsearch_root}")
  foreach(folder IN LISTS linearsearch_folders)
    while(NOT folder STREQUAL "")
      list(APPEND linearsearch_known "${linearsearch_root}/${folder}")
      string(REPLACE "${linearsearch_open}" "[" path "${linearsearch_root}/${folder}")
      string(REPLACE "${linearsearch_close}" "]" path "${path}")
      if(NOT IS_DIRECTORY "${path}")
        list(APPEND linearsearch_made "${linearsearch_root}/${folder}")
      endif()
      get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
  endforeach()
  # The folder itself, and those above it that do not exist yet.
  set(folder "${linearsearch_root}")
  while(TRUE)
    string(REPLACE "${linearsearch_open}" "[" path "${folder}")
    string(REPLACE "${linearsearch_close}" "]" path "${path}")
    if(IS_DIRECTORY "${path}")
      break()
    endif()
    list(APPEND linearsearch_made "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
  cmake_policy(POP)
]===])

# Writes the record, last of the install's rules.
function(linearsearch_record_install)
  install(CODE [===[
    cmake_policy(PUSH)
    cmake_policy(VERSION 3.25)
    string(REPLACE "[" "${linearsearch_open}" installed "${CMAKE_INSTALL_MANIFEST_FILES}")
    string(REPLACE "]" "${linearsearch_close}" installed "${installed}")
    set(linearsearch_files "")
    foreach(path IN LISTS installed)
      # The paths as installed, under DESTDIR.
      linearsearch_spelling(path "$ENV{DESTDIR}${path}")
      get_filename_component(folder "${path}" DIRECTORY)
      if(NOT folder IN_LIST linearsearch_known)
        message(FATAL_ERROR "${path} is installed into a folder that "
          "cmake/Uninstall.cmake does not list, so an uninstall could not tell "
          "whether the install made it")
      endif()
      list(APPEND linearsearch_files "${path}")
    endforeach()
    # An earlier install's record of the folder: its files and the folders
    # it made stay in it.
    string(MD5 name "${linearsearch_root}")
    set(record_file "${linearsearch_records}/${name}.cmake")
    if(EXISTS "${record_file}")
      include("${record_file}")
      foreach(kind IN ITEMS files made)
        string(REPLACE "[" "${linearsearch_open}" ${kind} "${${kind}}")
        string(REPLACE "]" "${linearsearch_close}" ${kind} "${${kind}}")
        list(PREPEND linearsearch_${kind} ${${kind}})
        list(REMOVE_DUPLICATES linearsearch_${kind})
      endforeach()
    endif()
    set(record "")
    foreach(kind IN ITEMS root files made)
      string(APPEND record "set(${kind}")
      foreach(path IN LISTS linearsearch_${kind})
        string(REPLACE "${linearsearch_open}" "[" path "${path}")
        string(REPLACE "${linearsearch_close}" "]" path "${path}")
        string(APPEND record "\n  [==[${path}]==]")
      endforeach()
      string(APPEND record ")\n")
    endforeach()
    file(WRITE "${record_file}" "${record}")
    cmake_policy(POP)
  ]===])
endfunction()
