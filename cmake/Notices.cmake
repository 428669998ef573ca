# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# linearsearch_install_notices(DESTINATION <dir> [CRLF])
#
# Installs the notices of the runtime code that a self-contained program
# has linked in: the copyright file of each Debian source package that
# supplied one of its libraries, once, as notices/<source package>.txt,
# and the licence texts those files refer to. LINEARSEARCH_NOTICE_<name>
# names each library's notice, for RELINKING. The GCC runtime (libstdc++
# and libgcc) comes under the GCC Runtime Library Exception; glibc, in a
# static Linux program, under the LGPL 2.1; the mingw-w64 runtime and
# winpthreads, in the Windows program, under their own permissive
# licences. The files are read from the build machine's packages at
# configure time, so that they are those of the very code linked in. With
# CRLF the texts get Windows line ends.
#
# Each notice's library, the path the compiler links it from and the Debian
# package that supplied it are also written, a line each and separated by
# tabs, to runtime-packages.txt in the build folder, for the packages' bills
# of materials.
#
# Where dpkg cannot name the package of a library (not a Debian system),
# its notice is left out with a warning: whoever packages the program there
# supplies it.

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
