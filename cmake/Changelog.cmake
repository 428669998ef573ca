# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# The version that a build carries, its notes and its date, all read from
# CHANGELOG.md, which is read strictly: a line that is not of its form stops
# configuring with a message that names the line.
#
# The form: a preamble (the licence comment, the title "# Changelog" and
# prose), then the sections. The first may be "## Unreleased"; each other is
# headed "## X.Y.Z - YYYY-MM-DD", with a real calendar date, newest first:
# each version below the one above it, and dated no later. In a section,
# every line is blank, an item that begins "- ", or a line that continues
# the item above it, indented by two blanks. Any other heading, item mark or
# paragraph would be text that the notes leave out, so it is a mistake, as
# is a dated entry with no item.
#
# A release X.Y.Z is the version in project(), with an entry of its own and
# no item under "## Unreleased". Between releases, project() names the next
# version, above the newest entry's, and has no entry yet: a build then
# carries the development version X.Y.Z~dev, which no user takes for a
# release and which Debian orders before X.Y.Z; "## Unreleased" holds the
# changes since the last release, none at first. In a git checkout, only
# the release's own commit, the one that added its heading, carries the
# release's version: a later commit stops configuring until the next
# version is opened. The result is LINEARSEARCH_VERSION.
#
# The notes are the items of the version's entry, or of "## Unreleased":
# RELEASE-NOTES.md in the build folder, a release's notes and the Debian
# changelog's items.
#
# The date is the time that every build output is dated with, so that two
# builds of the same sources give the same bytes, in a git checkout or not:
# the manual page's and the Debian changelog's date, the copyright year, and
# the times of the entries in every package. As Debian dates a package from
# its changelog, it is the entry's date at 00:00 UTC; a development build
# takes the date of the newest dated entry, the release it follows.
# SOURCE_DATE_EPOCH from the environment, where it is set, comes first
# (packaging/release.sh runs with an environment of its own). The results
# are LINEARSEARCH_ENTRY_DATE, the entry's date as written,
# LINEARSEARCH_SOURCE_DATE_EPOCH, in seconds since 1970, and
# LINEARSEARCH_RELEASE_DATE, as YYYY-MM-DD. The time is put in the
# environment as SOURCE_DATE_EPOCH, where string(TIMESTAMP) reads it.
#
# A change to CHANGELOG.md configures the build again.

# tests/changelog.py runs it as a script on other changelogs, with
# CHANGELOG, PROJECT_VERSION and PROJECT_BINARY_DIR set, and
# PROJECT_SOURCE_DIR where it tries the git check.

include_guard(GLOBAL)

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
else()
  set(CHANGELOG "${PROJECT_SOURCE_DIR}/CHANGELOG.md")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS CHANGELOG.md)
endif()

# linearsearch_changelog_lines(<list> <text>) splits <text> into a list of
# its lines, each with a semicolon, which would split CMake's lists, the
# brackets, within which a list is not split, and the backslash, which
# would join a line to the next, standing as control characters;
# linearsearch_changelog_text(<name>) puts the text of the variable <name>
# back as written. cmake/Debian.cmake reads the notes with them too.
string(ASCII 1 semicolon)
string(ASCII 2 open)
string(ASCII 3 close)
string(ASCII 4 backslash)
function(linearsearch_changelog_lines list text)
  string(REPLACE "\\" "${backslash}" text "${text}")
  string(REPLACE ";" "${semicolon}" text "${text}")
  string(REPLACE "[" "${open}" text "${text}")
  string(REPLACE "]" "${close}" text "${text}")
  string(REGEX REPLACE "\n$" "" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${list} "${text}" PARENT_SCOPE)
endfunction()
macro(linearsearch_changelog_text name)
  string(REPLACE "${semicolon}" ";" ${name} "${${name}}")
  string(REPLACE "${backslash}" "\\" ${name} "${${name}}")
  string(REPLACE "${open}" "[" ${name} "${${name}}")
  string(REPLACE "${close}" "]" ${name} "${${name}}")
endmacro()

function(linearsearch_changelog_mistake number text why)
  linearsearch_changelog_text(text)
  message(FATAL_ERROR "CHANGELOG.md:${number}: ${why}: \"${text}\"")
endfunction()

# linearsearch_changelog_epoch(<name> <YYYY-MM-DD>) sets <name> to the
# date's 00:00 UTC in seconds since 1970, counted in years that begin on
# 1 March, so that the leap day ends a year; or to "" where that time is
# before 1970 or string(TIMESTAMP) does not give the date back, as for
# 2026-02-30, which is no calendar date.
function(linearsearch_changelog_epoch name date)
  string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" date "${date}")
  math(EXPR year "${CMAKE_MATCH_1}")
  math(EXPR month "${CMAKE_MATCH_2}")
  math(EXPR day "${CMAKE_MATCH_3}")
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR month "${month} + 9")
  else()
    math(EXPR month "${month} - 3")
  endif()
  math(EXPR era "${year} / 400")
  math(EXPR year_of_era "${year} - ${era} * 400")
  math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + (153 * ${month} + 2) / 5 + ${day} - 1")
  math(EXPR epoch "(${era} * 146097 + ${day_of_era} - 719468) * 86400")
  set(caller "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
  string(TIMESTAMP back "%Y-%m-%d" UTC)
  if(caller STREQUAL "")
    unset(ENV{SOURCE_DATE_EPOCH})
  else()
    set(ENV{SOURCE_DATE_EPOCH} "${caller}")
  endif()
  if(epoch LESS 0 OR NOT back STREQUAL date)
    set(epoch "")
  endif()
  set(${name} "${epoch}" PARENT_SCOPE)
endfunction()

file(READ "${CHANGELOG}" changelog)
linearsearch_changelog_lines(lines "${changelog}")
set(number 0)
set(section "")          # "" in the preamble, else Unreleased or a version
set(sections "")         # every section, in order
set(item_open FALSE)     # whether the line above is part of an item
set(newest_version "")
set(newest_date "")
set(date_form "([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])")
foreach(line IN LISTS lines)
  math(EXPR number "${number} + 1")
  if(line MATCHES "^#")
    if(section STREQUAL "" AND line STREQUAL "# Changelog")
      continue()
    endif()
    if(line STREQUAL "## Unreleased")
      if(sections)
        linearsearch_changelog_mistake(${number} "${line}"
          "\"## Unreleased\" stands above every dated entry, once")
      endif()
      set(section Unreleased)
    elseif(line MATCHES "^## ([0-9]+\\.[0-9]+\\.[0-9]+) - ${date_form}$")
      set(version "${CMAKE_MATCH_1}")
      set(date "${CMAKE_MATCH_2}-${CMAKE_MATCH_3}-${CMAKE_MATCH_4}")
      linearsearch_changelog_epoch(epoch_of_${version} "${date}")
      if(epoch_of_${version} STREQUAL "")
        linearsearch_changelog_mistake(${number} "${line}"
          "${date} is no calendar date from 1970 on")
      endif()
      if(newest_version STREQUAL "")
        set(newest_version "${version}")
        set(newest_date "${date}")
      elseif(NOT previous_version VERSION_GREATER version)
        linearsearch_changelog_mistake(${number} "${line}"
          "entries run newest first, and ${version} is not below ${previous_version}, above it")
      elseif(date STRGREATER previous_date)
        linearsearch_changelog_mistake(${number} "${line}"
          "entries run newest first, and ${version} is dated after ${previous_version}, above it")
      endif()
      set(previous_version "${version}")
      set(previous_date "${date}")
      set(section "${version}")
      set(date_of_${version} "${date}")
      set(heading_of_${version} "${line}")
    else()
      linearsearch_changelog_mistake(${number} "${line}"
        "a heading that is neither \"## Unreleased\" nor \"## X.Y.Z - YYYY-MM-DD\"")
    endif()
    list(APPEND sections "${section}")
    set(line_of_${section} ${number})
    set(notes_of_${section} "")
    set(item_open FALSE)
    continue()
  endif()
  if(section STREQUAL "")
    # The preamble: the licence comment, and prose.
    if(line MATCHES "^- |^[*+] ")
      linearsearch_changelog_mistake(${number} "${line}"
        "an item before any heading \"## Unreleased\" or \"## X.Y.Z - YYYY-MM-DD\"")
    endif()
    continue()
  endif()
  if(line STREQUAL "")
    set(item_open FALSE)
  elseif(line MATCHES "^- [^ ]")
    set(item_open TRUE)
  elseif(item_open AND line MATCHES "^  [^ ]")
  else()
    linearsearch_changelog_mistake(${number} "${line}"
      "under \"## ${section}\", a line that is neither an item (\"- \") nor the continuation of one, indented by two blanks, which the notes would leave out")
  endif()
  string(APPEND notes_of_${section} "${line}\n")
endforeach()
foreach(section IN LISTS sections)
  if(NOT section STREQUAL "Unreleased" AND NOT notes_of_${section} MATCHES "(^|\n)- ")
    linearsearch_changelog_mistake(${line_of_${section}} "${heading_of_${section}}"
      "an entry with no item")
  endif()
endforeach()
if(newest_version STREQUAL "")
  message(FATAL_ERROR "CHANGELOG.md has no dated entry \"## X.Y.Z - YYYY-MM-DD\" to date a build with")
endif()

string(REGEX MATCH "(^|\n)- " unreleased_items "${notes_of_Unreleased}")
if(DEFINED date_of_${PROJECT_VERSION})
  if(NOT PROJECT_VERSION STREQUAL newest_version)
    message(FATAL_ERROR "CHANGELOG.md: ${PROJECT_VERSION}, the version in project(), "
      "was released before ${newest_version}, the newest entry: raise project(VERSION) "
      "above ${newest_version}")
  endif()
  if(unreleased_items)
    message(FATAL_ERROR "CHANGELOG.md has items under \"## Unreleased\", but "
      "${PROJECT_VERSION}, the version in project(), is released already: raise "
      "it to the next version, or move the items into a new dated entry")
  endif()
  set(LINEARSEARCH_VERSION "${PROJECT_VERSION}")
  set(notes "${notes_of_${PROJECT_VERSION}}")
  set(entry_date "${date_of_${PROJECT_VERSION}}")
  set(entry_epoch "${epoch_of_${PROJECT_VERSION}}")
  # Only the commit that made the release carries its version: the one that
  # added its heading. A later one, with other bytes, would build as the
  # release too. (A source archive has no history, and is a commit's tree.)
  # The history is git's own, without grafts or replace refs; where it is
  # cut, as in a shallow clone, the commit that seems to add the heading may
  # only be where the cut falls, and the release's tag alone can tell.
  # packaging/release.sh names the repository and commit of its own clone.
  if(LINEARSEARCH_GIT_DIR)
    set(git_at "--git-dir=${LINEARSEARCH_GIT_DIR}")
    set(head "${LINEARSEARCH_GIT_COMMIT}")
  elseif(EXISTS "${PROJECT_SOURCE_DIR}/.git")
    set(git_at -C "${PROJECT_SOURCE_DIR}" -c "safe.directory=${PROJECT_SOURCE_DIR}")
    set(head HEAD)
  else()
    set(git_at "")
  endif()
  if(git_at)
    find_program(LINEARSEARCH_GIT git)
    if(NOT LINEARSEARCH_GIT)
      message(FATAL_ERROR "${PROJECT_VERSION} is a release, and only git can tell "
        "whether this checkout is its commit: install git")
    endif()
    set(heading "${heading_of_${PROJECT_VERSION}}")
    linearsearch_changelog_text(heading)
    set(git "${CMAKE_COMMAND}" -E env GIT_GRAFT_FILE=/nonexistent GIT_NO_REPLACE_OBJECTS=1
      "${LINEARSEARCH_GIT}" ${git_at})
    execute_process(
      COMMAND ${git} rev-parse --verify "${head}^{commit}"
      OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE
      ERROR_VARIABLE errors RESULT_VARIABLE failed)
    if(NOT failed)
      execute_process(
        COMMAND ${git} log -1 --format=%H%x20%P "-S${heading}" "${head}" -- CHANGELOG.md
        OUTPUT_VARIABLE released OUTPUT_STRIP_TRAILING_WHITESPACE
        ERROR_VARIABLE errors RESULT_VARIABLE failed)
    endif()
    if(failed OR released STREQUAL "")
      message(FATAL_ERROR "${PROJECT_VERSION} is a release, and the history of this "
        "checkout cannot tell which commit added its heading: ${errors}")
    endif()
    string(REGEX MATCH "^[0-9a-f]+" released_commit "${released}")
    execute_process(COMMAND ${git} rev-parse --is-shallow-repository
      OUTPUT_VARIABLE shallow OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND ${git} tag --points-at "${head}"
      OUTPUT_VARIABLE tags OUTPUT_STRIP_TRAILING_WHITESPACE)
    string(REPLACE "\n" ";" tags "${tags}")
    if(shallow STREQUAL "true" AND released STREQUAL released_commit
        AND NOT "v${PROJECT_VERSION}" IN_LIST tags)
      message(FATAL_ERROR "${PROJECT_VERSION} is a release, and the history of this "
        "checkout is cut at commit ${released_commit}, a shallow clone's, so it cannot "
        "tell whether commit ${head} is the release's own: fetch the whole history "
        "(git fetch --unshallow), or check out the tag v${PROJECT_VERSION}")
    endif()
    if(NOT released_commit STREQUAL head)
      string(REGEX MATCH "[0-9]+$" next "${PROJECT_VERSION}")
      math(EXPR next "${next} + 1")
      string(REGEX REPLACE "[0-9]+$" "${next}" next "${PROJECT_VERSION}")
      message(FATAL_ERROR "${PROJECT_VERSION} was released by commit ${released_commit}, and "
        "this commit, ${head}, comes after it: it would build as ${PROJECT_VERSION} "
        "with other bytes. Open the next version first, as CONTRIBUTING.md says after a "
        "release: raise project(VERSION) in CMakeLists.txt (to ${next}, say) and put "
        "\"## Unreleased\" above the entry of ${PROJECT_VERSION} in CHANGELOG.md")
    endif()
  endif()
elseif(NOT "Unreleased" IN_LIST sections)
  message(FATAL_ERROR "CHANGELOG.md has no entry headed \"## ${PROJECT_VERSION} - "
    "YYYY-MM-DD\" for version ${PROJECT_VERSION}, the version in project(), "
    "nor a section \"## Unreleased\" for a development build of it")
elseif(NOT PROJECT_VERSION VERSION_GREATER newest_version)
  message(FATAL_ERROR "CHANGELOG.md: ${PROJECT_VERSION}, the version in project(), has no "
    "entry and is not above ${newest_version}, the newest release: raise project(VERSION)")
else()
  set(LINEARSEARCH_VERSION "${PROJECT_VERSION}~dev")
  set(notes "${notes_of_Unreleased}")
  set(entry_date "${newest_date}")
  set(entry_epoch "${epoch_of_${newest_version}}")
endif()
set(LINEARSEARCH_VERSION "${LINEARSEARCH_VERSION}" CACHE INTERNAL "the version a build carries")
string(STRIP "${notes}" notes)
linearsearch_changelog_text(notes)
if(notes STREQUAL "")
  file(WRITE "${PROJECT_BINARY_DIR}/RELEASE-NOTES.md" "")
else()
  file(WRITE "${PROJECT_BINARY_DIR}/RELEASE-NOTES.md" "${notes}\n")
endif()
set(LINEARSEARCH_ENTRY_DATE "${entry_date}" CACHE INTERNAL "the date of the entry a build is dated from")

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(LINEARSEARCH_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
  if(NOT LINEARSEARCH_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is not a number of seconds: ${LINEARSEARCH_SOURCE_DATE_EPOCH}")
  endif()
else()
  set(LINEARSEARCH_SOURCE_DATE_EPOCH "${entry_epoch}")
endif()
set(LINEARSEARCH_SOURCE_DATE_EPOCH "${LINEARSEARCH_SOURCE_DATE_EPOCH}" CACHE INTERNAL
  "the time every build output is dated with")
set(ENV{SOURCE_DATE_EPOCH} "${LINEARSEARCH_SOURCE_DATE_EPOCH}")
string(TIMESTAMP LINEARSEARCH_RELEASE_DATE "%Y-%m-%d" UTC)
