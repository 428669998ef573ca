# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# The program as Debian builds programs, for the Debian package (the debian
# preset): linked dynamically, with the compiler and linker flags that
# dpkg-buildflags gives with every hardening feature on (PIE,
# -fstack-protector-strong, _FORTIFY_SOURCE, RELRO and BIND_NOW), and with
# the compiler's .comment and .note sections removed as Debian's own
# packages have them. Besides the program, its manual page and README, the
# package holds a copyright file in Debian's machine-readable format and a
# changelog.gz made from CHANGELOG.md. Its maintainer is LINEARSEARCH_PACKAGE_MAINTAINER, taken
# from the environment where it is set, and not empty, there when the build
# is first configured (a workflow takes no -D).

include_guard(GLOBAL)
include(TextFiles)

if(NOT "$ENV{LINEARSEARCH_PACKAGE_MAINTAINER}" STREQUAL "")
  set(maintainer "$ENV{LINEARSEARCH_PACKAGE_MAINTAINER}")
else()
  set(maintainer "linearsearch maintainers <maintainers@linearsearch.invalid>")
endif()
set(LINEARSEARCH_PACKAGE_MAINTAINER "${maintainer}" CACHE STRING
  "The Debian package's maintainer, as \"Name <address>\": a placeholder for packagers to set")

find_program(LINEARSEARCH_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)

# dpkg-buildflags maps the folder it runs in to "." in debug information,
# so it runs in the source folder, which holds the build folder: the program
# then names no folder of the machine that built it.
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
      "${LINEARSEARCH_DPKG_BUILDFLAGS}" --get ${kind}
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(debian_${kind} UNIX_COMMAND "${flags}")
endforeach()

target_compile_options(linearsearch PRIVATE ${debian_CPPFLAGS} ${debian_CXXFLAGS})
target_link_options(linearsearch PRIVATE ${debian_LDFLAGS})
add_custom_command(TARGET linearsearch POST_BUILD
  COMMAND "${CMAKE_OBJCOPY}" --remove-section=.comment --remove-section=.note
    "$<TARGET_FILE:linearsearch>"
  VERBATIM)

set(debian_dir "${PROJECT_BINARY_DIR}/debian")

# The copyright file: the licence of every file, which is the project's own,
# in the format's indented form, and its copyright, dated with the year of
# the release.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS LICENSES/MIT.txt)
string(SUBSTRING "${LINEARSEARCH_RELEASE_DATE}" 0 4 release_year)
file(STRINGS LICENSES/MIT.txt licence_lines)
list(POP_FRONT licence_lines) # the licence's name
set(licence "")
foreach(line IN LISTS licence_lines)
  if(line STREQUAL "")
    string(APPEND licence " .\n")
  elseif(NOT line MATCHES "^Copyright \\(c\\)")
    string(APPEND licence " ${line}\n")
  endif()
endforeach()
string(REGEX REPLACE "^ \\.\n" "" licence "${licence}")
string(REGEX REPLACE "\n$" "" licence "${licence}")
configure_file(packaging/copyright.in "${debian_dir}/copyright" @ONLY)
install(FILES "${debian_dir}/copyright" DESTINATION "${CMAKE_INSTALL_DOCDIR}")

# The changelog, in Debian's format, from this version's entry in
# CHANGELOG.md (cmake/Changelog.cmake): "- " items, each continued on lines
# indented by two blanks.
file(STRINGS "${PROJECT_BINARY_DIR}/RELEASE-NOTES.md" notes_lines)
set(entry "")
foreach(line IN LISTS notes_lines)
  if(line MATCHES "^- (.*)")
    string(APPEND entry "  * ${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^  (.*)")
    string(APPEND entry "    ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
if(entry STREQUAL "")
  message(FATAL_ERROR "CHANGELOG.md has no items for version ${PROJECT_VERSION}")
endif()
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE "${debian_dir}/changelog"
  "${PROJECT_NAME} (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
  "${entry}\n"
  " -- ${LINEARSEARCH_PACKAGE_MAINTAINER}  ${changelog_date}\n")
linearsearch_gzip("${debian_dir}/changelog")
install(FILES "${debian_dir}/changelog.gz" DESTINATION "${CMAKE_INSTALL_DOCDIR}")
