# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# BUILD/uninstall.cmake, which removes under a prefix the paths that
# `cmake --install BUILD` writes there (the README's uninstall line):
#
#   cmake -DPREFIX=FOLDER -P BUILD/uninstall.cmake
#
# The build lists those paths in BUILD/installed-paths.txt, from an install
# into a folder of its own once everything it installs is built. The
# uninstall removes each of them under FOLDER, under DESTDIR where it is
# set, as the install does, then each folder between them and FOLDER that
# is left empty. It keeps no record, so what it removes does not depend on
# what any install managed to write. Include it after every install() of
# the project; not in the Windows builds, nor in the Debian package's,
# which apt removes.
#
#   cmake -DBUILD=BUILD -P cmake/Uninstall.cmake   makes the list

cmake_minimum_required(VERSION 3.25)

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  set(stage "${BUILD}/installed-paths")
  file(REMOVE_RECURSE "${stage}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=DESTDIR
      "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${stage}"
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  # The folder's own path, in the glob, stands for itself.
  string(REGEX REPLACE "([[*?])" "[\\1]" pattern "${stage}")
  file(GLOB_RECURSE paths LIST_DIRECTORIES false RELATIVE "${stage}" "${pattern}/*")
  file(REMOVE_RECURSE "${stage}")
  list(SORT paths)
  list(JOIN paths "\n" paths)
  file(WRITE "${BUILD}/installed-paths.txt" "${paths}\n")
  return()
endif()

# The paths follow from the install rules alone: the list is made again when
# they change, after everything they install is built.
get_property(targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
add_custom_command(OUTPUT "${PROJECT_BINARY_DIR}/installed-paths.txt"
  COMMAND "${CMAKE_COMMAND}" "-DBUILD=${PROJECT_BINARY_DIR}" -P "${CMAKE_CURRENT_LIST_FILE}"
  DEPENDS "${PROJECT_BINARY_DIR}/cmake_install.cmake"
  VERBATIM)
add_custom_target(linearsearch_installed_paths ALL DEPENDS "${PROJECT_BINARY_DIR}/installed-paths.txt")
add_dependencies(linearsearch_installed_paths ${targets})

file(WRITE "${PROJECT_BINARY_DIR}/uninstall.cmake" [===[
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED PREFIX)
  message(FATAL_ERROR "Name the folder installed into: cmake -DPREFIX=FOLDER -P ${CMAKE_CURRENT_LIST_FILE}")
endif()
# As cmake --install takes its prefix: relative to where it runs, with /
# for \, and under DESTDIR. The kernel resolves the rest, as it does for
# the install.
string(REPLACE "\\" "/" prefix "${PREFIX}")
if(NOT IS_ABSOLUTE "${prefix}")
  string(PREPEND prefix "${CMAKE_CURRENT_SOURCE_DIR}/")
endif()
set(prefix "$ENV{DESTDIR}${prefix}")
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/installed-paths.txt" paths)
set(folders "")
foreach(path IN LISTS paths)
  file(REMOVE "${prefix}/${path}")
  get_filename_component(folder "${path}" DIRECTORY)
  while(NOT folder STREQUAL "")
    list(APPEND folders "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
# The deepest first, so that a folder is empty once its own are gone.
list(REMOVE_DUPLICATES folders)
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
  execute_process(COMMAND rmdir -- "${prefix}/${folder}" ERROR_QUIET)
endforeach()
message(STATUS "Removed what the install writes under ${prefix}, and the folders it left empty")
]===])
