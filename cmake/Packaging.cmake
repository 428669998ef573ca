# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# The packages of the program, made by CPack from the project's own name,
# version and description (CPack's defaults), each from a build of its
# own: a ZIP of the Windows program (the windows-x86 preset), a tarball of
# the self-contained Linux program and the source archive (release), and a
# Debian package of the program as Debian builds it (debian,
# cmake/Debian.cmake).
#
# Two builds of the same sources give the same bytes, whatever folder, time,
# user and umask they run under: every entry is dated SOURCE_DATE_EPOCH
# (cmake/Changelog.cmake), directories are 0755, files 0644 or 0755, and
# the owner is 0:0, as cmake/NormalizeArchive.cmake packs them again. Beside
# each package lies its SHA-256 checksum, as <package>.sha256, which
# `sha256sum -c` checks. Every packaged program is stripped of its symbols
# and debug information.

include_guard(GLOBAL)

set(CPACK_PACKAGE_VENDOR "the linearsearch authors")
# The long description, in lines short enough for a Debian control file.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "A small interactive console program. It asks for one integer, looks it"
  "up by linear search from the front in the fixed list 3, 7, 1, 9, 5, and"
  "answers with the zero-based index of the first match or says that the"
  "value is absent.")
set(CPACK_STRIP_FILES ON)
set(CPACK_LINEARSEARCH_SOURCE_DATE_EPOCH "${LINEARSEARCH_SOURCE_DATE_EPOCH}")
set(CPACK_LINEARSEARCH_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/cmake/CPackProject.cmake")
set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/NormalizeArchive.cmake")

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
elseif(LINEARSEARCH_DEBIAN)
  set(CPACK_GENERATOR DEB)
else()
  set(CPACK_GENERATOR TGZ)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LINEARSEARCH_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# dpkg-shlibdeps works out the dependencies from the libraries the program
# links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# The source archive: the files that git tracks, in a git checkout, or
# those that its MANIFEST lists, in an unpacked source archive; never a
# build folder. CPack packs the source folder but for the folders below,
# and cmake/NormalizeArchive.cmake then leaves out whatever is not of the
# source.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME "${PROJECT_NAME}-${PROJECT_VERSION}")
# The folders as regular expressions: each special character in brackets,
# but ^, which brackets would read as "not", after a backslash. (CPack
# refuses a path that holds a bracket or a backslash,
# cmake/CPackProject.cmake.)
foreach(folder IN ITEMS SOURCE BINARY)
  string(TOLOWER "${folder}_dir" name)
  string(REGEX REPLACE "([.+*?$()|])" "[\\1]" ${name} "${PROJECT_${folder}_DIR}")
  string(REPLACE "^" "\\^" ${name} "${${name}}")
endforeach()
set(CPACK_SOURCE_IGNORE_FILES "^${source_dir}/[.]git/" "^${source_dir}/build/"
  "^${source_dir}/dist/" "^${source_dir}/tests/node/node_modules/" "^${binary_dir}/")

include(CPack)
