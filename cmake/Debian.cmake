# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# The program as Debian builds programs, for the Debian package (the debian
# preset): linked dynamically, with the build type None, which adds no flags
# of CMake's, as Debian's own CMake builds have it, and the compiler and
# linker flags that dpkg-buildflags gives with every hardening feature on (PIE,
# -fstack-protector-strong, _FORTIFY_SOURCE, RELRO and BIND_NOW), and with
# the compiler's .comment and .note sections removed as Debian's own
# packages have them. Besides the program, its manual page and README, the
# package holds a copyright file in Debian's machine-readable format and a
# changelog.gz made from CHANGELOG.md.

include_guard(GLOBAL)
include(TextFiles)

# The package's maintainer, in the control file and the changelog. It is
# part of the source, as everything is that the package's bytes depend on.
# The project has no address of its own, so this is a placeholder, in a
# domain that can never be reached.
set(LINEARSEARCH_PACKAGE_MAINTAINER "linearsearch maintainers <maintainers@linearsearch.invalid>")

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
# CHANGELOG.md (cmake/Changelog.cmake): each "- " item, with the lines that
# continue it, wrapped again to Debian's 80 columns as "  * " and lines
# indented by four blanks. Meanwhile a semicolon, which would split CMake's
# lists, and the brackets, within which a list is not split, stand as
# control characters.
string(ASCII 1 semicolon)
string(ASCII 2 open)
string(ASCII 3 close)
file(READ "${PROJECT_BINARY_DIR}/RELEASE-NOTES.md" notes)
string(REPLACE ";" "${semicolon}" notes "${notes}")
string(REPLACE "[" "${open}" notes "${notes}")
string(REPLACE "]" "${close}" notes "${notes}")
string(REPLACE "\n" ";" notes_lines "${notes}")
set(items "")
foreach(line IN LISTS notes_lines)
  string(STRIP "${line}" text)
  if(line MATCHES "^- (.*)")
    list(APPEND items "${CMAKE_MATCH_1}")
  elseif(items AND NOT text STREQUAL "")
    list(POP_BACK items item)
    list(APPEND items "${item} ${text}")
  endif()
endforeach()
if(NOT items)
  message(FATAL_ERROR "CHANGELOG.md has no items for version ${PROJECT_VERSION}")
endif()
set(entry "")
foreach(item IN LISTS items)
  string(REGEX REPLACE "[ \t]+" ";" words "${item}")
  set(line "  *")
  foreach(word IN LISTS words)
    string(LENGTH "${line} ${word}" length)
    if(length GREATER 80 AND NOT line MATCHES "^ *[*]?$")
      string(APPEND entry "${line}\n")
      set(line "   ")
    endif()
    string(APPEND line " ${word}")
  endforeach()
  string(APPEND entry "${line}\n")
endforeach()
string(REPLACE "${semicolon}" ";" entry "${entry}")
string(REPLACE "${open}" "[" entry "${entry}")
string(REPLACE "${close}" "]" entry "${entry}")
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE "${debian_dir}/changelog"
  "${PROJECT_NAME} (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
  "${entry}\n"
  " -- ${LINEARSEARCH_PACKAGE_MAINTAINER}  ${changelog_date}\n")
linearsearch_gzip("${debian_dir}/changelog")
install(FILES "${debian_dir}/changelog.gz" DESTINATION "${CMAKE_INSTALL_DOCDIR}")
