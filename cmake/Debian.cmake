# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# The Debian package (the debian preset): the program built as Debian
# builds programs, linked dynamically, with dpkg-buildflags' hardened flags
# alone (the build type None adds none of CMake's) and without the
# compiler's .comment and .note sections; its copyright file and
# changelog.gz; and its control data. An install under a DESTDIR with the
# prefix /usr is the package's tree, DEBIAN/ included, which
# packaging/release.sh packs with dpkg-deb.

include_guard(GLOBAL)
include("${CMAKE_CURRENT_LIST_DIR}/TextFiles.cmake")

# The package's maintainer, in the control file and the changelog. It is
# part of the source, as everything is that the package's bytes depend on.
# The project has no address of its own, so this is a placeholder, in a
# domain that can never be reached.
set(maintainer "linearsearch maintainers <maintainers@linearsearch.invalid>")

find_program(LINEARSEARCH_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
find_program(LINEARSEARCH_DPKG_SHLIBDEPS dpkg-shlibdeps REQUIRED)

# dpkg-buildflags' own map of the folder it runs in to "." is left out, as
# it drops it for a folder whose path holds a blank; the map of the source
# folder, which holds the build folder, takes its place, so that the
# program names no folder of the machine that built it, wherever that is.
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
      "${LINEARSEARCH_DPKG_BUILDFLAGS}" --get ${kind}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(debian_${kind} UNIX_COMMAND "${flags}")
  list(FILTER debian_${kind} EXCLUDE REGEX "^-f(file|debug|macro)-prefix-map=")
endforeach()

target_compile_options(linearsearch PRIVATE ${debian_CPPFLAGS} ${debian_CXXFLAGS}
  "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.")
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
file(WRITE "${debian_dir}/copyright"
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: ${PROJECT_NAME}\n"
  "\n"
  "Files: *\n"
  "Copyright: ${release_year} the linearsearch authors\n"
  "License: MIT\n"
  "${licence}\n")
install(FILES "${debian_dir}/copyright" DESTINATION "${CMAKE_INSTALL_DOCDIR}")

# The changelog, in Debian's format, from this version's entry in
# CHANGELOG.md (cmake/Changelog.cmake's RELEASE-NOTES.md): each
# "- " item, with the lines that continue it, wrapped again to Debian's 80
# columns as "  * " and lines indented by four blanks.
file(READ "${PROJECT_BINARY_DIR}/RELEASE-NOTES.md" notes)
linearsearch_text_lines(notes_lines "${notes}")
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
# A development version opened a moment ago has no change yet.
if(NOT items)
  set(items "No changes since the last release yet.")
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
linearsearch_text_restore(entry)
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE "${debian_dir}/changelog"
  "${PROJECT_NAME} (${LINEARSEARCH_VERSION}) unstable; urgency=medium\n\n"
  "${entry}\n"
  " -- ${maintainer}  ${changelog_date}\n")
linearsearch_gzip("${debian_dir}/changelog")
install(FILES "${debian_dir}/changelog.gz" DESTINATION "${CMAKE_INSTALL_DOCDIR}")

# The control data, made by Debian's tools once the package's tree is
# installed: dpkg-shlibdeps works out the dependencies from the libraries
# the installed program links, dpkg-gencontrol writes DEBIAN/control from
# debian/control, the changelog and those, with the size of the tree, and
# md5sum gives DEBIAN/md5sums.
file(WRITE "${debian_dir}/control"
  "Source: ${PROJECT_NAME}\n"
  "Section: utils\n"
  "Priority: optional\n"
  "Maintainer: ${maintainer}\n"
  "\n"
  "Package: ${PROJECT_NAME}\n"
  "Architecture: any\n"
  "Depends: \${shlibs:Depends}\n"
  "Description: ${PROJECT_DESCRIPTION}\n"
  " A small interactive console program. It asks for one integer, looks it\n"
  " up by linear search from the front in the fixed list ${LINEARSEARCH_LIST}, and\n"
  " answers with the zero-based index of the first match or says that the\n"
  " value is absent.\n")
find_program(LINEARSEARCH_DPKG_GENCONTROL dpkg-gencontrol REQUIRED)
install(CODE "set(shlibdeps [==[${LINEARSEARCH_DPKG_SHLIBDEPS}]==])
  set(gencontrol [==[${LINEARSEARCH_DPKG_GENCONTROL}]==])
  set(binary_dir [==[${PROJECT_BINARY_DIR}]==])")
install(CODE [==[
  if("$ENV{DESTDIR}" STREQUAL "" OR NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    message(FATAL_ERROR "The Debian package's tree is installed under a DESTDIR, "
      "with the prefix /usr")
  endif()
  get_filename_component(root "$ENV{DESTDIR}" ABSOLUTE)
  file(REMOVE_RECURSE "${root}/DEBIAN")
  file(MAKE_DIRECTORY "${root}/DEBIAN")
  # dpkg-shlibdeps reads debian/control in the folder it runs in, and adds
  # to debian/substvars.
  file(WRITE "${binary_dir}/debian/substvars" "")
  # Its warning that the tree is not in the build folder's debian/ is left
  # out; whatever else it says is shown when it fails.
  execute_process(COMMAND "${shlibdeps}" -Tdebian/substvars "-e${root}/usr/bin/linearsearch"
    WORKING_DIRECTORY "${binary_dir}" ERROR_VARIABLE errors RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "dpkg-shlibdeps failed: ${errors}")
  endif()
  execute_process(COMMAND "${gencontrol}" -cdebian/control -ldebian/changelog
      -Tdebian/substvars -fdebian/files "-P${root}"
    WORKING_DIRECTORY "${binary_dir}" COMMAND_ERROR_IS_FATAL ANY)
  execute_process(
    COMMAND find . -path ./DEBIAN -prune -o -type f -printf "%P\\0"
    COMMAND "${CMAKE_COMMAND}" -E env LC_ALL=C sort -z
    COMMAND xargs -0r md5sum --
    WORKING_DIRECTORY "${root}" OUTPUT_FILE "${root}/DEBIAN/md5sums" COMMAND_ERROR_IS_FATAL ANY)
]==])
