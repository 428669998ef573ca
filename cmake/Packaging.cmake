# The packages of the program, made by CPack from the project's own name,
# version and description: a ZIP for Windows, and for Linux a tarball and a
# Debian package. The package presets choose among them:
#
#   cmake --workflow --preset release       # .tar.gz and .deb in build/release
#   cmake --workflow --preset windows-x86   # .zip in build/windows-x86
#
# Every packaged program is stripped of its symbols and debug information.

include_guard(GLOBAL)

set(LINEARSEARCH_PACKAGE_MAINTAINER "${PROJECT_NAME} maintainers" CACHE STRING
  "The maintainer named in the Debian package, as \"Name <address>\"")

set(CPACK_PACKAGE_NAME "${PROJECT_NAME}")
set(CPACK_PACKAGE_VENDOR "${PROJECT_NAME}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# The long description, in lines short enough for a Debian control file.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "linearsearch is a small interactive console program. It asks for one"
  "integer, looks it up by linear search from the front in the fixed list"
  "3, 7, 1, 9, 5, and answers with the zero-based index of the first match"
  "or says that the value is absent.")
set(CPACK_RESOURCE_FILE_README "${PROJECT_SOURCE_DIR}/README.md")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win32)
else()
  set(CPACK_GENERATOR TGZ DEB)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_NAME "${PROJECT_NAME}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LINEARSEARCH_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# dpkg-shlibdeps works out the dependencies from the libraries the program
# links; a static build has none.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
