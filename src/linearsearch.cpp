// SPDX-FileCopyrightText: the linearsearch authors
// SPDX-License-Identifier: MIT
//
//===- linearsearch.cpp - Find an integer in a fixed list ----------------===//
//
// An interactive console program. It asks for one integer, looks it up by
// linear search from the front in the fixed list 3, 7, 1, 9, 5, and answers
// with the zero-based index of the first match or says the value is absent:
//
//   $ linearsearch
//   Enter the element to search: 9
//   Element 9 found at index 3
//
// The value is read with the standard formatted extraction of a 32-bit
// integer, so leading white space is skipped, reading stops at the first
// character that cannot continue the number, text that holds no number reads
// as 0 and a number out of range reads as the nearest limit. The exit status
// is 0, or 1 when standard input could not be read or the answer could not be
// written to standard output.
//
//===----------------------------------------------------------------------===//

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <iterator>

// Returns the index of the first of the `count` elements from `run` that
// equals `value`, or -1 when none does; a count of 0 or less reads nothing.
// The elements are examined strictly in order and none after the match is
// read, so `run` need only be readable up to the match. (std::find will not
// do: some standard libraries compare whole vectors of elements at once and
// so read past the match.) The contract below says so in ACSL, and
// Frama-C's WP proves it of this text, read as C (tests/proof.sh).
/*@ requires \forall integer i; 0 <= i < count ==>
      (\forall integer j; 0 <= j < i ==> run[j] != value) ==>
      \valid_read(run + i);
    terminates \true;
    assigns \nothing;
    behavior found:
      assumes \exists integer i; 0 <= i < count && run[i] == value;
      ensures 0 <= \result < count && run[\result] == value;
      ensures \forall integer j; 0 <= j < \result ==> run[j] != value;
    behavior absent:
      assumes \forall integer i; 0 <= i < count ==> run[i] != value;
      ensures \result == -1;
    complete behaviors;
    disjoint behaviors;
*/
// The signature stays on one line, where a search for it finds it.
// clang-format off
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the fixed interface
std::int32_t linearSearch(const std::int32_t *run, std::int32_t count, std::int32_t value) {
  // clang-format on
  /*@ loop invariant 0 <= index && (count <= 0 || index <= count);
      loop invariant \forall integer j; 0 <= j < index ==> run[j] != value;
      loop assigns index;
      loop variant count - index;
  */
  for (std::int32_t index = 0; index < count; ++index) {
    if (run[index] == value)
      return index;
  }
  return -1;
}

int main() {
  const std::int32_t list[] = {3, 7, 1, 9, 5};
  const auto count = static_cast<std::int32_t>(std::size(list));

  std::cout << "Enter the element to search: ";

  // Standard input is tied to standard output, so the prompt is flushed to
  // the screen (or pipe) before the read waits. When input ends before any
  // number begins the extraction stores nothing, hence the initial 0: such
  // input is answered like any other input that holds no number.
  std::int32_t value = 0;
  std::cin >> value;

  // An input that cannot be read (a directory, a closed descriptor, or a
  // number too long for the memory left) must not be answered as if 0 had
  // been typed. std::cin is synchronised with C stdio and reads through
  // stdin, so a failed read is in the C stream's error indicator, which a
  // mere end of input does not set; and the stream's own badbit says that
  // the extraction itself failed, as when libc++, which gathers the digits
  // in a string, runs out of memory.
  if (std::ferror(stdin) != 0 || std::cin.bad()) {
    std::cerr << "linearsearch: read error on standard input" << std::endl;
    return 1;
  }

  const std::int32_t index = linearSearch(list, count, value);
  if (index == -1)
    std::cout << "Element " << value << " not found" << std::endl;
  else
    std::cout << "Element " << value << " found at index " << index
              << std::endl;

  // A full disk or a closed stream surfaces only as the stream's state after
  // the last flush; the answer was lost, so that must not look like success.
  if (!std::cout) {
    std::cerr << "linearsearch: write error on standard output" << std::endl;
    return 1;
  }
  return 0;
}
