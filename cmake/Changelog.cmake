# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# The version, notes and date of a build, read from CHANGELOG.md; a line
# that is not of its form stops configuring, naming the line.
#
# The form: a preamble, then "## Unreleased" (optional, first) and entries
# "## X.Y.Z - YYYY-MM-DD", newest first, each with a real date from
# 1980-01-01 to 2106-02-07, which every package can hold, and an
# item. A section holds blank lines, items "- " and their continuations,
# indented by two blanks; anything else would be left out of the notes.
#
# LINEARSEARCH_VERSION is project()'s X.Y.Z where it has an entry, and
# nothing stands under Unreleased, and X.Y.Z~dev where it has none yet: a
# function of the tree alone, whatever history the checkout has.
# RELEASE-NOTES.md in the build folder holds that entry's items, or
# Unreleased's. Every output is dated from the entry, or for a
# development build the newest entry, at 00:00 UTC, unless the environment
# sets SOURCE_DATE_EPOCH: LINEARSEARCH_ENTRY_DATE, _SOURCE_DATE_EPOCH and
# _RELEASE_DATE (YYYY-MM-DD), and SOURCE_DATE_EPOCH for string(TIMESTAMP).
#
# tests/changelog.py runs it with cmake -P on other changelogs, with
# CHANGELOG, PROJECT_VERSION and PROJECT_BINARY_DIR set.

include_guard(GLOBAL)

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
else()
  set(CHANGELOG "${PROJECT_SOURCE_DIR}/CHANGELOG.md")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS CHANGELOG.md)
endif()

include("${CMAKE_CURRENT_LIST_DIR}/TextFiles.cmake")

function(linearsearch_changelog_mistake number text why)
  linearsearch_text_restore(text)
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

# A NUL would end file(READ), and a control character (Unicode's Cc: C0,
# DEL and C1) or a line or paragraph separator hide what follows or break
# a line where the reader sees none: none may stand but the line end, LF,
# or CR before LF.
file(READ "${CHANGELOG}" bytes HEX)
string(REGEX REPLACE "(..)" "\\1 " bytes "${bytes}")
string(REPLACE "0d 0a " "0a " bytes "${bytes}")
string(REGEX REPLACE "(0[0-9b-f]|1[0-9a-f]|7f) " "! " bytes "${bytes}")
string(REGEX REPLACE "c2 [89][0-9a-f] " "! " bytes "${bytes}")
string(REPLACE "e2 80 a8 " "! " bytes "${bytes}")
string(REPLACE "e2 80 a9 " "! " bytes "${bytes}")
linearsearch_text_marked(number at "${bytes}")
if(number)
  message(FATAL_ERROR "CHANGELOG.md:${number}: a control character, or a line or paragraph "
    "separator, which the changelog holds none of but the line end (LF, or CR before LF)")
endif()
file(READ "${CHANGELOG}" changelog)
string(REPLACE "\r\n" "\n" changelog "${changelog}")
linearsearch_text_lines(lines "${changelog}")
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
      # ZIP entries hold 1980 to 2107, and the Windows program's header a
      # 32-bit count of seconds, which ends on 2106-02-07.
      if(epoch_of_${version} LESS 315532800 OR epoch_of_${version} GREATER 4294944000)
        linearsearch_changelog_mistake(${number} "${line}"
          "${date} is outside 1980-01-01 to 2106-02-07, the dates that every package can hold")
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
    message(FATAL_ERROR "CHANGELOG.md:${line_of_Unreleased}: items under \"## Unreleased\", "
      "but ${PROJECT_VERSION}, the version in project(), has its dated entry already: "
      "open the next version first, raising project(VERSION), or move the items into "
      "a new dated entry")
  endif()
  set(LINEARSEARCH_VERSION "${PROJECT_VERSION}")
  set(notes "${notes_of_${PROJECT_VERSION}}")
  set(entry_date "${date_of_${PROJECT_VERSION}}")
  set(entry_epoch "${epoch_of_${PROJECT_VERSION}}")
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
linearsearch_text_restore(notes)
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
