# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Builds with Clang and LLVM's C++ standard library, libc++, in place of the
# system's libstdc++ (Debian: clang, libc++-dev and libc++abi-dev). CMake
# passes the C++ flags to the linker as well, which then links libc++.
#
# C++ libraries built against libstdc++, such as Debian's GoogleTest, do not
# link with this build; the clang-libcxx preset builds GoogleTest from its
# sources instead.

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
# DWARF 4, which Debian 12's valgrind reads, where clang 14 writes DWARF 5.
set(CMAKE_CXX_FLAGS_INIT "-stdlib=libc++ -gdwarf-4")
