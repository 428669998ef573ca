# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Cross-compiles for 32-bit Windows on x86 with Debian's mingw-w64 compilers.
#
# The -posix variants are the ones whose C++ library has std::thread and
# std::mutex, which GoogleTest needs; the -win32 variants lack them.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

# Libraries and packages come from the target's sysroot only, never from the
# host; programs run during the build are the host's.
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program is linked with the C++ and GCC runtimes and winpthreads
# built in, so that it runs where the toolchain's DLLs are not installed:
# the test programs under wine as well as the program on Windows.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
