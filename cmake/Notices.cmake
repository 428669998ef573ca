# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# linearsearch_install_notices(DESTINATION <dir> [CRLF])
#
# Installs the notices of the runtime code that a self-contained program
# links in: the copyright file of each Debian source package that supplied
# one of its libraries, once, as notices/<source package>.txt, read from
# the build machine's packages so that it is the very code's, and the
# licence texts they refer to; with CRLF, in Windows line ends.
# LINEARSEARCH_NOTICE_<name> names a library's notice, for RELINKING.
# runtime-packages.txt in the build folder gets each library, its path and
# its package, tab-separated, for the bills of materials. Where dpkg names
# no package (not a Debian system), the notice is left out with a warning.

include_guard(GLOBAL)
include("${CMAKE_CURRENT_LIST_DIR}/TextFiles.cmake")

function(linearsearch_install_notices)
  cmake_parse_arguments(PARSE_ARGV 0 arg "CRLF" "DESTINATION" "")

  set(names libstdc++ libgcc)
  set(libraries libstdc++.a libgcc.a)
  if(WIN32)
    list(APPEND names mingw-w64 winpthreads)
    list(APPEND libraries libmingw32.a libwinpthread.a)
    set(licences GPL-3)
  else()
    list(APPEND names glibc)
    list(APPEND libraries libc.a)
    set(licences GPL-3 LGPL-2.1)
  endif()

  find_program(LINEARSEARCH_DPKG dpkg)
  set(notices_dir "${PROJECT_BINARY_DIR}/notices")
  file(REMOVE_RECURSE "${notices_dir}")
  set(record "")
  foreach(name library IN ZIP_LISTS names libraries)
    execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=${library}
      OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    file(REAL_PATH "${path}" path)
    set(package "")
    if(LINEARSEARCH_DPKG AND EXISTS "${path}")
      execute_process(COMMAND "${LINEARSEARCH_DPKG}" -S "${path}"
        OUTPUT_VARIABLE owner ERROR_QUIET)
      string(REGEX REPLACE "[:,].*" "" package "${owner}")
    endif()
    set(copyright "/usr/share/doc/${package}/copyright")
    if(NOT package OR NOT EXISTS "${copyright}")
      message(WARNING "No Debian package supplied ${library} here, so the "
        "packages leave out its notice: supply it with them")
      continue()
    endif()
    execute_process(COMMAND dpkg-query -W "-f=\${source:Package}" "${package}"
      OUTPUT_VARIABLE source COMMAND_ERROR_IS_FATAL ANY)
    if(NOT EXISTS "${notices_dir}/${source}.txt")
      linearsearch_copy_text("${copyright}" "${notices_dir}/${source}.txt" "${arg_CRLF}")
      install(FILES "${notices_dir}/${source}.txt"
        DESTINATION "${arg_DESTINATION}/notices")
    endif()
    set(LINEARSEARCH_NOTICE_${name} "notices/${source}.txt" PARENT_SCOPE)
    string(APPEND record "${name}\t${path}\t${package}\n")
  endforeach()
  file(WRITE "${PROJECT_BINARY_DIR}/runtime-packages.txt" "${record}")

  foreach(licence IN LISTS licences)
    set(text_file "/usr/share/common-licenses/${licence}")
    if(EXISTS "${text_file}")
      linearsearch_copy_text("${text_file}" "${notices_dir}/${licence}.txt" "${arg_CRLF}")
      install(FILES "${notices_dir}/${licence}.txt"
        DESTINATION "${arg_DESTINATION}/notices")
    endif()
  endforeach()
endfunction()
