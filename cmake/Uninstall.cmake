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
# folder it installs into (DESTDIR and prefix), with every path written
# as a bracket argument, which holds a line break as any other character:
# the files it installed, and the folders among those below that it made
# (the folder itself and those above it among them, where it made
# them). The script
# removes each recorded file, only where its path stands under the
# install's folder, then each folder it made, deepest first, if it is now
# empty, and then the record. With -DPREFIX=FOLDER before -P, it removes
# the install into FOLDER alone.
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
install(CODE [==[
  cmake_policy(PUSH)
  cmake_policy(VERSION 3.25)
  # The folders that this install may make and that do not exist yet.
  get_filename_component(linearsearch_root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
  set(linearsearch_made "")
  set(linearsearch_known "${linearsearch_root}")
  foreach(folder IN LISTS linearsearch_folders)
    while(NOT folder STREQUAL "")
      list(APPEND linearsearch_known "${linearsearch_root}/${folder}")
      if(NOT IS_DIRECTORY "${linearsearch_root}/${folder}")
        list(APPEND linearsearch_made "${linearsearch_root}/${folder}")
      endif()
      get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
  endforeach()
  # The folder itself, and those above it that do not exist yet.
  set(folder "${linearsearch_root}")
  while(NOT IS_DIRECTORY "${folder}")
    list(APPEND linearsearch_made "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
  cmake_policy(POP)
]==])

# Writes the record, last of the install's rules.
function(linearsearch_record_install)
  install(CODE [==[
    cmake_policy(PUSH)
    cmake_policy(VERSION 3.25)
    # A ;, [ or ] in the folder's path would split or join CMake's lists of
    # the paths, so that no record of them could be exact; without them,
    # each path is written as the bracket argument [[PATH]].
    if(linearsearch_root MATCHES "[][;]")
      message(WARNING "${linearsearch_root} holds a ;, [ or ], so this install is not "
        "recorded, and uninstall.cmake cannot remove it: remove the folder itself")
    else()
      set(record "")
      foreach(kind IN ITEMS root files made)
        set(paths "${linearsearch_root}")
        if(kind STREQUAL "files")
          # The paths as installed, without DESTDIR.
          list(TRANSFORM CMAKE_INSTALL_MANIFEST_FILES PREPEND "$ENV{DESTDIR}" OUTPUT_VARIABLE paths)
        elseif(kind STREQUAL "made")
          set(paths "${linearsearch_made}")
        endif()
        string(APPEND record "set(${kind}")
        foreach(path IN LISTS paths)
          if(kind STREQUAL "files")
            get_filename_component(folder "${path}" DIRECTORY)
            get_filename_component(folder "${folder}" ABSOLUTE)
            if(NOT folder IN_LIST linearsearch_known)
              message(FATAL_ERROR "${path} is installed into a folder that "
                "cmake/Uninstall.cmake does not list, so an uninstall could not tell "
                "whether the install made it")
            endif()
          endif()
          string(APPEND record "\n  [[${path}]]")
        endforeach()
        string(APPEND record ")\n")
      endforeach()
      string(MD5 name "${linearsearch_root}")
      file(WRITE "${linearsearch_records}/${name}.cmake" "${record}")
    endif()
    cmake_policy(POP)
  ]==])
endfunction()
