// SPDX-FileCopyrightText: the linearsearch authors
// SPDX-License-Identifier: MIT
//
// Unit tests of linearSearch, the program's search routine.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>
#elif __has_include(<sys/mman.h>)
#include <sys/mman.h>
#include <unistd.h>
#define LINEARSEARCH_HAVE_MMAN 1
#endif

// The program is one file, and its main would clash with GoogleTest's. It is
// included here with main renamed, so the tests run the very code that ships
// and the shipped file carries no hook for them. Its headers are included
// above, before the rename can touch them.
#define main linearsearchMain
#include "linearsearch.cpp" // NOLINT(bugprone-suspicious-include): the program
#undef main

namespace {

#if defined(_WIN32)
// The number of threads this process runs.
int threadCount() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE)
    return -1;
  int count = 0;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more != FALSE;
       more = Thread32Next(snapshot, &entry))
    count += entry.th32OwnerProcessID == GetCurrentProcessId() ? 1 : 0;
  CloseHandle(snapshot);
  return count;
}

// Whether the program runs under wine, whose ntdll has functions of its
// own.
bool underWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr &&
         GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// On Windows GoogleTest starts a thread of its own the first time a test
// keeps a value per thread, as SCOPED_TRACE does (and a failing assertion),
// and that thread is often still starting when a test as short as these
// ends the process. Ending a process while one of its threads starts
// sometimes kills it under wine, after every test has passed. So the tests
// give their context in the assertions' messages instead, and under wine
// the program checks after its tests that it still runs on its main thread
// alone. (Windows itself runs threads of its own in a process, its loader's
// among them, so there the count says nothing.)
class OneThread : public ::testing::Environment {
  void TearDown() override {
    if (underWine()) {
      EXPECT_EQ(threadCount(), 1)
          << "a test started a thread, such as SCOPED_TRACE's, which ending "
             "the process may meet while it starts";
    }
  }
};
::testing::Environment *const oneThread =
    ::testing::AddGlobalTestEnvironment(new OneThread);
#endif

constexpr std::int32_t kMax = INT32_MAX;
constexpr std::int32_t kMin = INT32_MIN;

struct Case {
  std::int32_t value;
  std::int32_t expected;
};

// An unsorted run of distinct values. (The program's own list is the
// dialogue tests' to check: they run the program.)
TEST(LinearSearch, FindsEachElementOfAnUnsortedRunAndNothingElse) {
  const std::int32_t list[] = {3, 7, 1, 9, 5};
  const Case cases[] = {{3, 0},   {7, 1},   {1, 2},     {9, 3},    {5, 4},
                        {0, -1},  {2, -1},  {4, -1},    {6, -1},   {8, -1},
                        {-1, -1}, {-3, -1}, {kMax, -1}, {kMin, -1}};
  for (const Case &c : cases)
    EXPECT_EQ(linearSearch(list, 5, c.value), c.expected)
        << "value " << c.value;
}

// Runs of their own, each searched with a count and a value.
struct RunCase {
  const char *what;
  std::vector<std::int32_t> run;
  std::int32_t count;
  std::int32_t value;
  std::int32_t expected;
};

TEST(LinearSearch, AnswersEachRunCountAndValue) {
  const std::vector<std::int32_t> list = {3, 7, 1, 9, 5};
  const std::vector<std::int32_t> longer = {1, 2, 3, 4, 5, 6, 3, 8, 3};
  const std::vector<std::int32_t> minusOne = {3, 7, -1, 9};
  const std::vector<std::int32_t> extremes = {kMax, kMin, kMax - 1, kMin + 1};
  const RunCase cases[] = {
      {"the first of two matches", {4, 8, 4}, 3, 4, 0},
      {"the first of three matches", longer, 9, 3, 2},
      {"-1 as a value like any other", minusOne, 4, -1, 2},
      {"the largest value", extremes, 4, kMax, 0},
      {"the smallest value", extremes, 4, kMin, 1},
      {"one below the largest", extremes, 4, kMax - 1, 2},
      {"one above the smallest", extremes, 4, kMin + 1, 3},
      {"a match beyond a short count", extremes, 2, kMin + 1, -1},
      {"a match beyond the count of 3", list, 3, 9, -1},
      {"the last element within the count of 3", list, 3, 1, 2},
  };
  for (const RunCase &c : cases)
    EXPECT_EQ(linearSearch(c.run.data(), c.count, c.value), c.expected)
        << c.what;
}

// Every position below every count up to 10: an index that starts or stops
// one off, or a bound tested with <= instead of <, shows in some row.
TEST(LinearSearch, FindsEveryPositionWithinTheCountAndNoneBeyond) {
  const std::int32_t run[] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
  for (std::int32_t count = 0; count < 11; ++count) {
    for (std::int32_t at = 0; at < count; ++at)
      EXPECT_EQ(linearSearch(run, count, run[at]), at) << "count " << count;
    EXPECT_EQ(linearSearch(run, count, run[count]), -1) << "count " << count;
    EXPECT_EQ(linearSearch(run, count, 0), -1) << "count " << count;
  }
}

// Memory laid out so that a read of any element the search must not read
// faults: one readable page followed by an inaccessible one. Elements placed
// at the end of the readable page are the last that can be read.
class GuardPage : public ::testing::Test {
protected:
  void SetUp() override {
#if defined(_WIN32)
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    pageSize_ = info.dwPageSize;
    void *base = VirtualAlloc(nullptr, 2 * pageSize_, MEM_RESERVE | MEM_COMMIT,
                              PAGE_READWRITE);
    ASSERT_NE(base, nullptr);
    base_ = static_cast<char *>(base);
    DWORD old;
    ASSERT_TRUE(
        VirtualProtect(base_ + pageSize_, pageSize_, PAGE_NOACCESS, &old));
#elif defined(LINEARSEARCH_HAVE_MMAN)
    pageSize_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void *base = mmap(nullptr, 2 * pageSize_, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(base, MAP_FAILED);
    base_ = static_cast<char *>(base);
    ASSERT_EQ(mprotect(base_ + pageSize_, pageSize_, PROT_NONE), 0);
#else
    GTEST_SKIP() << "no way to make a page inaccessible here";
#endif
  }

  void TearDown() override {
    if (base_ == nullptr)
      return;
#if defined(_WIN32)
    VirtualFree(base_, 0, MEM_RELEASE);
#elif defined(LINEARSEARCH_HAVE_MMAN)
    munmap(base_, 2 * pageSize_);
#endif
  }

  // The first inaccessible element.
  [[nodiscard]] std::int32_t *guard() const {
    return reinterpret_cast<std::int32_t *>(base_ + pageSize_);
  }

private:
  char *base_ = nullptr;
  std::size_t pageSize_ = 0;
};

TEST_F(GuardPage, ReadsNoElementAfterTheMatch) {
  // The match is the last readable element and the count reaches far into
  // the guard page: only stopping at the match keeps the search from
  // faulting, wherever the match falls.
  for (std::int32_t at = 0; at < 9; ++at) {
    std::int32_t *run = guard() - at - 1;
    for (std::int32_t i = 0; i <= at; ++i)
      run[i] = i;
    EXPECT_EQ(linearSearch(run, 1000, at), at) << "match at " << at;
    EXPECT_EQ(linearSearch(run, kMax, at), at) << "match at " << at;
  }
}

TEST_F(GuardPage, ReadsNoElementBeyondTheCount) {
  for (std::int32_t count = 1; count < 10; ++count) {
    std::int32_t *run = guard() - count;
    for (std::int32_t i = 0; i < count; ++i)
      run[i] = i;
    EXPECT_EQ(linearSearch(run, count, -1), -1) << "count " << count;
    EXPECT_EQ(linearSearch(run, count, count - 1), count - 1)
        << "count " << count;
  }
}

TEST_F(GuardPage, ReadsNothingWhenTheCountIsZeroOrNegative) {
  for (const std::int32_t count : {0, -1, -5, kMin})
    EXPECT_EQ(linearSearch(guard(), count, 0), -1) << "count " << count;
}

} // namespace
