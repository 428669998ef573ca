# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# The program's facts, read from src/linearsearch.cpp without its comments,
# once it is shown to be one text for the builds and the proof: the list,
# the prompt, the error lines, the exit statuses, the width of the integer
# read, the Windows program's, and the C runtime's input block size. The
# build includes it for its templates (@LINEARSEARCH_LIST@, …), with the
# README's table of unusual input; `cmake -P cmake/Facts.cmake` prints the
# facts, NAME=VALUE a line, for the tests.
#
# It refuses, naming the line: a byte but printable ASCII and line feeds;
# a trigraph, digraph or alternative token; a directive but #include
# <header>; a line that ends in a backslash; a top level with more than
# those lines, one linearSearch and main; a main that names linearSearch
# but once, as the initialiser of a std::int32_t at its own level; and a
# token in linearSearch that C and C++ might read apart.

include_guard(GLOBAL)
cmake_policy(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/TextFiles.cmake")

# The source, or SOURCE where `cmake -P` is given one.
if(CMAKE_SCRIPT_MODE_FILE AND DEFINED SOURCE)
  set(linearsearch_source "${SOURCE}")
else()
  cmake_path(SET linearsearch_source NORMALIZE "${CMAKE_CURRENT_LIST_DIR}/../src/linearsearch.cpp")
endif()
# The reader below is of comments and literals alone, and relies on this:
# with every byte printable ASCII or a line feed (no CR, which ends a //
# comment for the compilers, no form feed or vertical tab, which a splice's
# backslash may precede), and further on, no trigraph, digraph, alternative
# token, directive but #include <header> or line ending in a backslash, the
# compilers' translation phases 1, 2 and 4 leave the text as it is, and it
# reads comments and literals as their phase 3 does.
file(READ "${linearsearch_source}" bytes HEX)
string(REGEX REPLACE "(..)" "\\1 " bytes "${bytes}")
# Each other byte marked, in a pair of its own width.
string(REGEX REPLACE "(0[0-9b-f]|1[0-9a-f]|7f|[89a-f][0-9a-f]) " "!! " marked "${bytes}")
linearsearch_text_marked(line at "${marked}")
if(line)
  string(SUBSTRING "${bytes}" ${at} 2 byte)
  message(FATAL_ERROR "${linearsearch_source}:${line}: a byte 0x${byte}, where the source holds only printable "
    "ASCII and line feeds, which every compiler and the proof read alike")
endif()
file(READ "${linearsearch_source}" linearsearch_text)
# The text with each comment a blank, line breaks kept (code), and with each
# literal emptied too (bare), where braces and tokens are counted. Each if()
# holds one MATCHES, as every MATCHES of a condition sets CMAKE_MATCH_0.
set(linearsearch_code "")
set(linearsearch_bare "")
set(rest "${linearsearch_text}")
while(NOT rest STREQUAL "")
  if(rest MATCHES "^//[^\n]*")
    set(kept " ")
    set(bare " ")
  elseif(rest MATCHES "^/[*]")
    string(FIND "${rest}" "*/" end)
    if(end LESS 2)
      message(FATAL_ERROR "${linearsearch_source}: a comment that does not end")
    endif()
    math(EXPR end "${end} + 2")
    string(SUBSTRING "${rest}" 0 ${end} comment)
    string(REGEX REPLACE "[^\n]+" "" kept "${comment}")
    set(kept " ${kept}")
    set(bare "${kept}")
    set(CMAKE_MATCH_0 "${comment}")
  elseif(rest MATCHES "^([^/\"']+|/)")
    set(kept "${CMAKE_MATCH_0}")
    set(bare "${kept}")
  elseif(rest MATCHES "^'")
    if(linearsearch_code MATCHES "(^|[^0-9A-Za-z_.])[.]?[0-9][0-9A-Za-z_.']*$")
      set(CMAKE_MATCH_0 "'") # in a number, it separates digits
    elseif(NOT rest MATCHES "^'([^'\\\\\n]|\\\\.)*'")
      message(FATAL_ERROR "${linearsearch_source}: a character literal that does not end")
    endif()
    set(kept "${CMAKE_MATCH_0}")
    string(REGEX REPLACE "^'.+'$" "''" bare "${kept}")
  elseif(linearsearch_code MATCHES "(^|[^0-9A-Za-z_])(u8|u|U|L)?R$")
    message(FATAL_ERROR "${linearsearch_source}: a raw string literal, which the facts' reader does not take")
  elseif(rest MATCHES "^\"([^\"\\\\\n]|\\\\.)*\"")
    set(kept "${CMAKE_MATCH_0}")
    set(bare "\"\"")
  else()
    message(FATAL_ERROR "${linearsearch_source}: a string literal that does not end")
  endif()
  string(APPEND linearsearch_code "${kept}")
  string(APPEND linearsearch_bare "${bare}")
  string(LENGTH "${CMAKE_MATCH_0}" length)
  string(SUBSTRING "${rest}" ${length} -1 rest)
endwhile()

# At the top level only #include <header> lines, one linearSearch and main:
# the function the proof reads is the one that main calls.
set(linearsearch_head
  "std::int32_t linearSearch(const std::int32_t *run, std::int32_t count, std::int32_t value) {")
linearsearch_text_lines(linearsearch_lines "${linearsearch_text}")
linearsearch_text_lines(linearsearch_bare_lines "${linearsearch_bare}")
set(linearsearch_number 0)
set(depth 0)
set(inside "")
set(defined "")
set(linearsearch_function "")
foreach(line bare IN ZIP_LISTS linearsearch_lines linearsearch_bare_lines)
  math(EXPR linearsearch_number "${linearsearch_number} + 1")
  linearsearch_text_restore(line)
  # Kept as split: ; [ ] stand for themselves in no list.
  set(held "${bare}")
  linearsearch_text_restore(bare)
  string(STRIP "${bare}" bare)
  set(where "${linearsearch_source}:${linearsearch_number}")
  # # and its digraph %:, wherever they stand, as a comment before one is
  # but white space to the preprocessor.
  if(line MATCHES "#|%:" AND NOT line MATCHES "^#include <[a-z]+>$")
    message(FATAL_ERROR "${where}: a # outside an #include <header> line: the source holds no other "
      "preprocessor directive, so that every build and the proof read one text: ${line}")
  elseif(line MATCHES "\\\\ *$")
    message(FATAL_ERROR "${where}: a line that ends in a backslash, which joins it to the next: ${line}")
  elseif(line MATCHES "[?][?][-=/'()!<>]")
    message(FATAL_ERROR "${where}: a trigraph, which some compilers read as another character: ${line}")
  elseif(bare MATCHES "<%|%>|<:|:>")
    message(FATAL_ERROR "${where}: a digraph, which the compilers read as a brace or bracket: ${line}")
  elseif(bare MATCHES "(^|[^A-Za-z0-9_])(and|and_eq|bitand|bitor|compl|not|not_eq|or|or_eq|xor|xor_eq)($|[^A-Za-z0-9_])")
    message(FATAL_ERROR "${where}: the alternative token ${CMAKE_MATCH_2}, which C reads as a name: ${line}")
  endif()
  # main calls linearSearch once, where the call is evaluated: as the
  # initialiser of a std::int32_t at its own block's level, not inside
  # sizeof, decltype or any other operand that is never evaluated.
  if(inside STREQUAL "main" AND bare MATCHES "linearSearch" AND NOT (depth EQUAL 1 AND
      bare MATCHES "^(const )?std::int32_t [A-Za-z_][A-Za-z0-9_]* = linearSearch[(][^()]*[)];$"))
    message(FATAL_ERROR "${where}: main calls linearSearch only as the initialiser of a std::int32_t, "
      "at its own block's level, where the call is evaluated: ${line}")
  endif()
  if(depth EQUAL 0)
    if(bare STREQUAL "" OR line MATCHES "^#include <[a-z]+>$")
      continue()
    elseif(bare STREQUAL linearsearch_head AND NOT defined MATCHES "linearSearch")
      set(inside linearSearch)
    elseif(bare STREQUAL "int main() {" AND NOT defined MATCHES "main")
      set(inside main)
    else()
      message(FATAL_ERROR "${where}: at its top level the source holds only #include <header> lines, "
        "one linearSearch and main, so that the proof reads the function that main calls: ${line}")
    endif()
    list(APPEND defined ${inside})
  endif()
  if(inside STREQUAL "linearSearch")
    string(APPEND linearsearch_function "${held}\n")
  endif()
  string(REGEX MATCHALL "[{}]" braces "${bare}")
  foreach(brace IN LISTS braces)
    if(brace STREQUAL "{")
      math(EXPR depth "${depth} + 1")
    else()
      math(EXPR depth "${depth} - 1")
    endif()
    if(depth EQUAL 0 AND NOT bare STREQUAL "}")
      message(FATAL_ERROR "${where}: a function of the source ends on a line of its own, a } alone: ${line}")
    endif()
  endforeach()
  if(depth EQUAL 0)
    set(inside "")
  endif()
endforeach()
if(NOT defined STREQUAL "linearSearch;main")
  message(FATAL_ERROR "${linearsearch_source}: no linearSearch, then main, each ending with a } alone "
    "on its line, as: ${linearsearch_head}")
endif()
string(REGEX MATCHALL "linearSearch" named "${linearsearch_bare}")
list(LENGTH named named)
if(NOT named EQUAL 2)
  message(FATAL_ERROR "${linearsearch_source}: linearSearch named ${named} times; it is named where it "
    "is defined and where main calls it, so that main calls the function the proof reads")
endif()
# linearSearch's tokens are among those that C and C++ read alike, as the
# proof reads it as C: no literal but a decimal integer, no sizeof, no cast,
# no type but std::int32_t, no name but those it declares and these words.
set(words const for while if else return break continue)
set(punctuators ( ) { } ${linearsearch_open} ${linearsearch_close} ${linearsearch_semicolon} ,
  * + - = == != < <= > >= ++ -- && || !)
string(REGEX MATCHALL "std::int32_t|[A-Za-z_][A-Za-z0-9_]*|[0-9.][0-9A-Za-z_.]*|<<=|>>=|->[*]?|[.][.][.]|::|[+][+]|--|<<|>>|&&|[|][|]|[-+*/%&|^!=<>]=|[^ \t\r\n]"
  tokens "${linearsearch_function}")
set(declaring "")
set(declared "")
list(JOIN punctuators " " shown)
list(JOIN words " " words_shown)
linearsearch_text_restore(shown)
foreach(token IN LISTS tokens)
  if(declaring STREQUAL "type" AND token STREQUAL "*")
    set(declaring pointer)
  elseif(declaring)
    if(NOT token MATCHES "^[A-Za-z_][A-Za-z0-9_]*$" OR token IN_LIST words)
      linearsearch_text_restore(token)
      message(FATAL_ERROR "${linearsearch_source}: in linearSearch, std::int32_t is followed by ${token}, "
        "where only the name it declares may follow it, after a * or none: no cast")
    endif()
    list(APPEND declared "${token}")
    set(declaring "")
  elseif(token STREQUAL "std::int32_t")
    set(declaring type)
  elseif(NOT token IN_LIST words AND NOT token IN_LIST declared AND NOT token IN_LIST punctuators
      AND NOT token MATCHES "^[0-9]+$")
    linearsearch_text_restore(token)
    message(FATAL_ERROR "${linearsearch_source}: in linearSearch, ${token} is not among the tokens "
      "that C and C++ read alike, as the proof reads it: std::int32_t, decimal integers, "
      "${words_shown}, the names it declares and ${shown}")
  endif()
endforeach()
set(linearsearch_text "${linearsearch_code}")
# The fact NAME, the first group of PATTERN in the source.
function(linearsearch_fact name pattern)
  if(NOT linearsearch_text MATCHES "${pattern}")
    message(FATAL_ERROR "${linearsearch_source}: no ${name} where the program defines it")
  endif()
  set(LINEARSEARCH_${name} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
set(linearsearch_facts LIST PROMPT READ_ERROR WRITE_ERROR FAILED_STATUS ANSWERED_STATUS BLOCK_KIB
  WIDTH WINDOWS_BITS OLDEST_WINDOWS OLDEST_WINDOWS_NT_MAJOR OLDEST_WINDOWS_NT_MINOR)
# The list's initialiser, with or without its size and "=".
linearsearch_fact(LIST "[ \t\n]list[ \t\n]*\\[[0-9 \t\n]*\\][ \t\n]*=?[ \t\n]*{([^}]*)}")
linearsearch_fact(PROMPT "std::cout << \"([^\"\\\\]*)\";")
linearsearch_fact(READ_ERROR "std::cerr << \"(linearsearch: read[^\"\\\\]*)\"")
linearsearch_fact(WRITE_ERROR "std::cerr << \"(linearsearch: write[^\"\\\\]*)\"")
# The status that follows the first error line.
linearsearch_fact(FAILED_STATUS "std::cerr << \"[^\"\\\\]*\" << std::endl;[ \t\r\n]*return ([0-9]+);")
linearsearch_fact(ANSWERED_STATUS "return ([0-9]+);[ \t\r\n]*}[ \t\r\n]*$")
# The width of the integer read, in bits.
linearsearch_fact(WIDTH "std::int([0-9]+)_t value = ")
# The Windows program: 32-bit x86 (cmake/mingw-w64-i686.cmake), for
# Windows 7 (NT 6.1) and later, as its header says (CMakeLists.txt).
set(LINEARSEARCH_WINDOWS_BITS 32)
set(LINEARSEARCH_OLDEST_WINDOWS 7)
set(LINEARSEARCH_OLDEST_WINDOWS_NT_MAJOR 6)
set(LINEARSEARCH_OLDEST_WINDOWS_NT_MINOR 1)
# glibc and the Windows C runtime alike: the rest-of-file and rest-of-pipe
# checks show what that leaves to the next reader.
set(LINEARSEARCH_BLOCK_KIB 4)
string(REGEX REPLACE "[ \t\n]+" "" LINEARSEARCH_LIST "${LINEARSEARCH_LIST}")
string(REPLACE "," ", " LINEARSEARCH_LIST "${LINEARSEARCH_LIST}")

# The README's table of unusual input, the one source of it, as the
# manual page's tbl rows (LINEARSEARCH_MAN_TABLE) and the Windows README's
# indented ones (LINEARSEARCH_WINDOWS_TABLE), for the build alone.
function(linearsearch_unusual_input readme)
  file(READ "${readme}" text)
  if(NOT text MATCHES "\n## Unusual input\n(.*)")
    message(FATAL_ERROR "${readme}: no section \"## Unusual input\"")
  endif()
  string(REGEX REPLACE "\n## .*" "" text "${CMAKE_MATCH_1}")
  linearsearch_text_lines(lines "${text}")
  set(man "")
  set(windows "")
  foreach(line IN LISTS lines)
    linearsearch_text_restore(line)
    if(NOT line MATCHES "^\\| *(`([^`]*)`|end of input) *\\| *(.*[^ ]) *\\|$")
      continue()
    endif()
    set(given "${CMAKE_MATCH_1}")
    set(typed "${CMAKE_MATCH_2}")
    set(answer "${CMAKE_MATCH_3}")
    if(given MATCHES "\\\\")
      message(FATAL_ERROR "${readme}: a row with a backslash, which the manual page cannot show: ${line}")
    endif()
    string(REPLACE "-" "\\-" man_answer "${answer}")
    if(given STREQUAL "end of input")
      set(man_given "${given}")
      set(typed "${given}")
    else()
      string(REPLACE "-" "\\-" man_given "${typed}")
      set(man_given "\\f(CR${man_given}\\fP")
    endif()
    # The Windows README's input takes 22 columns, or itself and two blanks.
    string(LENGTH "${typed}" length)
    math(EXPR width "22 - ${length}")
    if(width LESS 2)
      set(width 2)
    endif()
    string(REPEAT " " ${width} pad)
    string(APPEND man "${man_given}\t${man_answer}\n")
    # With Windows' line ends, which configure_file gives the template's own
    # lines but not the lines of a value.
    string(APPEND windows "    ${typed}${pad}${answer}\r\n")
  endforeach()
  if(man STREQUAL "")
    message(FATAL_ERROR "${readme}: no row in the table of \"## Unusual input\"")
  endif()
  string(REGEX REPLACE "\n$" "" man "${man}")
  string(REGEX REPLACE "\r\n$" "" windows "${windows}")
  set(LINEARSEARCH_MAN_TABLE "${man}" PARENT_SCOPE)
  set(LINEARSEARCH_WINDOWS_TABLE "${windows}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  # One echo: each start of cmake costs more than a dialogue test's own runs.
  set(printed "")
  foreach(name IN LISTS linearsearch_facts)
    string(APPEND printed "${name}=${LINEARSEARCH_${name}}\n")
  endforeach()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E echo_append "${printed}")
else()
  # A change of the source or of the README configures the documents again.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${linearsearch_source}"
    "${PROJECT_SOURCE_DIR}/README.md")
  linearsearch_unusual_input("${PROJECT_SOURCE_DIR}/README.md")
endif()
