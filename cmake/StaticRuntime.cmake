# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# linearsearch_link_static(<target>)
#
# Links the Linux program <target> with the C and C++ runtimes built in, so
# that it runs on any Linux of its architecture, whatever libraries are
# installed there, and with no dynamic loader at start-up, which is most of
# what a short run of a dynamically linked C++ program costs. It is hardened
# as Debian hardens programs (dpkg-buildflags with hardening=+all on
# Debian 12: -fstack-protector-strong, _FORTIFY_SOURCE, RELRO and BIND_NOW)
# and, where the toolchain can link one, a static PIE, which loads at
# another address every run and relocates itself at start-up; its relative
# relocations are packed (DT_RELR), which makes that cheap. Where the
# toolchain cannot link a static PIE, the program is linked -static; where
# the C library has no static form (as on some Linux distributions) only the
# C++ runtime is built in. Configuring says which.
#
# The Windows programs are linked statically by the mingw-w64 toolchain file
# itself; with MSVC, set CMAKE_MSVC_RUNTIME_LIBRARY instead.

include_guard(GLOBAL)
include(CheckCXXSourceCompiles)

function(linearsearch_link_static target)
  if(WIN32)
    message(FATAL_ERROR
      "LINEARSEARCH_STATIC is for Linux: the mingw-w64 toolchain file links "
      "the Windows programs statically, and with MSVC set "
      "CMAKE_MSVC_RUNTIME_LIBRARY to MultiThreaded instead")
  endif()
  target_compile_options(${target} PRIVATE
    -fstack-protector-strong $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  target_link_options(${target} PRIVATE -Wl,-z,relro,-z,now)

  set(CMAKE_REQUIRED_QUIET ON)
  set(program "#include <iostream>\nint main() { std::cout << 1; }")
  set(CMAKE_REQUIRED_FLAGS -fPIE)
  set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie -Wl,-z,pack-relative-relocs)
  check_cxx_source_compiles("${program}" LINEARSEARCH_HAVE_STATIC_PIE)
  if(LINEARSEARCH_HAVE_STATIC_PIE)
    message(STATUS "${target}: a static PIE, with packed relative relocations")
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_link_options(${target} PRIVATE -static-pie -Wl,-z,pack-relative-relocs)
    return()
  endif()
  unset(CMAKE_REQUIRED_FLAGS)
  set(CMAKE_REQUIRED_LINK_OPTIONS -static)
  check_cxx_source_compiles("${program}" LINEARSEARCH_HAVE_STATIC_RUNTIME)
  if(LINEARSEARCH_HAVE_STATIC_RUNTIME)
    message(STATUS "${target}: this toolchain links no static PIE with packed "
      "relocations, so the program is linked -static, at a fixed address")
    target_link_options(${target} PRIVATE -static)
    return()
  endif()
  set(CMAKE_REQUIRED_LINK_OPTIONS -static-libstdc++ -static-libgcc)
  check_cxx_source_compiles("${program}" LINEARSEARCH_HAVE_STATIC_CXX_RUNTIME)
  if(NOT LINEARSEARCH_HAVE_STATIC_CXX_RUNTIME)
    message(FATAL_ERROR
      "LINEARSEARCH_STATIC: neither the C library nor the C++ runtime links "
      "statically here (no libc.a, and no static libstdc++ or libc++ with "
      "libgcc); install their static forms or turn the option off")
  endif()
  message(STATUS
    "${target}: no static C library found, so it links the C++ runtime "
    "statically and the C library dynamically")
  target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
endfunction()
