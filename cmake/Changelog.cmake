# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# The version that a build carries, its notes and its date, all read from
# CHANGELOG.md.
#
# A release X.Y.Z is the version in project(), with an entry headed
# "## X.Y.Z - YYYY-MM-DD" and nothing under "## Unreleased". Between
# releases the items of "## Unreleased" are the changes since the last one,
# and project() names the next version, which has no entry yet: a build
# then carries the development version X.Y.Z~dev, which no user takes for
# a release and which Debian orders before X.Y.Z. Anything else stops
# configuring with a message that says what to mend. The result is
# LINEARSEARCH_VERSION.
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
# (packaging/release.sh unsets it). The results are LINEARSEARCH_ENTRY_DATE,
# the entry's date as written,
# LINEARSEARCH_SOURCE_DATE_EPOCH, in seconds since 1970, and
# LINEARSEARCH_RELEASE_DATE, as YYYY-MM-DD. The time is put in the
# environment as SOURCE_DATE_EPOCH, where string(TIMESTAMP) reads it.
#
# A change to CHANGELOG.md configures the build again.

include_guard(GLOBAL)

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS CHANGELOG.md)
file(READ CHANGELOG.md changelog)

# The text of the section headed $heading, up to the next heading.
function(linearsearch_section heading result)
  string(FIND "${changelog}" "\n${heading}\n" start)
  if(start EQUAL -1)
    set(${result} "" PARENT_SCOPE)
    return()
  endif()
  string(LENGTH "\n${heading}\n" length)
  math(EXPR start "${start} + ${length}")
  string(SUBSTRING "${changelog}" ${start} -1 text)
  string(FIND "${text}" "\n## " end)
  string(SUBSTRING "${text}" 0 ${end} text)
  string(STRIP "${text}" text)
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

set(date_form "[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]")
file(STRINGS CHANGELOG.md dated REGEX "^## [^ ]+ - ${date_form}$")
string(REPLACE "." "\\." version "${PROJECT_VERSION}")
list(FILTER dated INCLUDE REGEX "^## ${version} - ")
list(LENGTH dated entries)
linearsearch_section("## Unreleased" unreleased)

if(unreleased MATCHES "(^|\n)- ")
  if(entries GREATER 0)
    message(FATAL_ERROR "CHANGELOG.md has items under \"## Unreleased\", but "
      "${PROJECT_VERSION}, the version in project(), is released already: raise "
      "it to the next version, or move the items into a new dated entry")
  endif()
  set(LINEARSEARCH_VERSION "${PROJECT_VERSION}~dev")
  set(notes "${unreleased}")
  # The newest dated entry: the first.
  file(STRINGS CHANGELOG.md heading REGEX "^## [^ ]+ - ${date_form}$" LIMIT_COUNT 1)
  if(NOT heading)
    message(FATAL_ERROR "CHANGELOG.md has no dated entry to date a development build with")
  endif()
elseif(entries EQUAL 1)
  set(LINEARSEARCH_VERSION "${PROJECT_VERSION}")
  set(heading "${dated}")
  linearsearch_section("${heading}" notes)
else()
  message(FATAL_ERROR "CHANGELOG.md has no entry headed \"## ${PROJECT_VERSION} - "
    "YYYY-MM-DD\" for version ${PROJECT_VERSION}, the version in project(), "
    "nor items under \"## Unreleased\" for a development build of it")
endif()
set(LINEARSEARCH_VERSION "${LINEARSEARCH_VERSION}" CACHE INTERNAL "the version a build carries")
file(WRITE "${PROJECT_BINARY_DIR}/RELEASE-NOTES.md" "${notes}\n")

string(REGEX MATCH "${date_form}$" entry_date "${heading}")
set(LINEARSEARCH_ENTRY_DATE "${entry_date}" CACHE INTERNAL "the date of the entry a build is dated from")

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(LINEARSEARCH_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
  if(NOT LINEARSEARCH_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is not a number of seconds: ${LINEARSEARCH_SOURCE_DATE_EPOCH}")
  endif()
else()
  # The days from 1970-01-01 to the date, counted in years that start on
  # 1 March, so that the leap day ends a year; string(TIMESTAMP) cannot read
  # a date.
  string(REGEX MATCH "([0-9]+)-([0-9]+)-([0-9]+)" date "${entry_date}")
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
  math(EXPR day_of_year "(153 * ${month} + 2) / 5 + ${day} - 1")
  math(EXPR day_of_era
    "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
  math(EXPR LINEARSEARCH_SOURCE_DATE_EPOCH
    "(${era} * 146097 + ${day_of_era} - 719468) * 86400")
endif()
set(LINEARSEARCH_SOURCE_DATE_EPOCH "${LINEARSEARCH_SOURCE_DATE_EPOCH}" CACHE INTERNAL
  "the time every build output is dated with")
set(ENV{SOURCE_DATE_EPOCH} "${LINEARSEARCH_SOURCE_DATE_EPOCH}")
string(TIMESTAMP LINEARSEARCH_RELEASE_DATE "%Y-%m-%d" UTC)
