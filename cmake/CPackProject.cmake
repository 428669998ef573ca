# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Read by CPack before it packs (CPACK_PROJECT_CONFIG_FILE). Every step of
# packing sees the build's source date as SOURCE_DATE_EPOCH, also where
# nobody set it by hand: among them the strip of the Windows program, which
# otherwise writes the time of packing into its header.
#
# CPack finds the files it packs with wildcards, which read [, ], * and ?
# in the folders' own paths as wildcards too, and would quietly pack
# nothing; so packing stops where the source or the build folder's path
# holds one, or a backslash, naming it.

set(ENV{SOURCE_DATE_EPOCH} "${CPACK_LINEARSEARCH_SOURCE_DATE_EPOCH}")

foreach(folder IN ITEMS "${CPACK_LINEARSEARCH_SOURCE_DIR}" "${CPACK_PACKAGE_DIRECTORY}")
  foreach(character IN ITEMS [ ] * ? \\)
    string(FIND "${folder}" "${character}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "CPack cannot pack from ${folder}: its path holds the character "
        "'${character}', which CPack reads as a wildcard. Move it to a path without one.")
    endif()
  endforeach()
endforeach()
