# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# This version's entry in CHANGELOG.md, headed such as "## 1.2.0 -
# YYYY-MM-DD", which a build must have: its text, and its date.
#
# The text, without the heading, is written to RELEASE-NOTES.md in the build
# folder: a release's notes, and the Debian changelog's items.
#
# The date is the time that every build output is dated with, so that two
# builds of the same sources give the same bytes, in a git checkout or not:
# the manual page's and the Debian changelog's date, the copyright year, and
# the times of the entries in every package. As Debian dates a package from
# its changelog, it is the entry's date at 00:00 UTC; SOURCE_DATE_EPOCH from
# the environment, where it is set, comes first. The results are
# LINEARSEARCH_SOURCE_DATE_EPOCH, in seconds since 1970, and
# LINEARSEARCH_RELEASE_DATE, as YYYY-MM-DD. The time is put in the
# environment as SOURCE_DATE_EPOCH, where string(TIMESTAMP) reads it.
#
# A change to CHANGELOG.md configures the build again.

include_guard(GLOBAL)

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS CHANGELOG.md)
string(REPLACE "." "\\." version "${PROJECT_VERSION}")
file(STRINGS CHANGELOG.md headings REGEX "^## ${version} - ")
list(LENGTH headings entries)
if(NOT entries EQUAL 1 OR NOT headings MATCHES
    "^## ${version} - ([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
  message(FATAL_ERROR "CHANGELOG.md has no entry headed \"## ${PROJECT_VERSION} - "
    "YYYY-MM-DD\" for version ${PROJECT_VERSION}, the version in project()")
endif()
set(heading "${headings}")

# The entry runs from its heading to the next one, or to the end.
file(READ CHANGELOG.md changelog)
string(FIND "${changelog}" "${heading}\n" start)
string(LENGTH "${heading}\n" length)
math(EXPR start "${start} + ${length}")
string(SUBSTRING "${changelog}" ${start} -1 notes)
string(FIND "${notes}" "\n## " end)
string(SUBSTRING "${notes}" 0 ${end} notes)
string(STRIP "${notes}" notes)
file(WRITE "${PROJECT_BINARY_DIR}/RELEASE-NOTES.md" "${notes}\n")

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(LINEARSEARCH_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
  if(NOT LINEARSEARCH_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is not a number of seconds: ${LINEARSEARCH_SOURCE_DATE_EPOCH}")
  endif()
else()
  # The days from 1970-01-01 to the date, counted in years that start on
  # 1 March, so that the leap day ends a year; string(TIMESTAMP) cannot read
  # a date.
  string(REGEX MATCH "([0-9]+)-([0-9]+)-([0-9]+)$" date "${heading}")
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
set(ENV{SOURCE_DATE_EPOCH} "${LINEARSEARCH_SOURCE_DATE_EPOCH}")
string(TIMESTAMP LINEARSEARCH_RELEASE_DATE "%Y-%m-%d" UTC)
