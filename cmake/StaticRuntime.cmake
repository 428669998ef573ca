# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# linearsearch_link_static(<target>)
#
# Links the Linux program <target> as a static PIE, with the C and C++
# runtimes built in, so that it runs on any Linux of its architecture and
# starts with no dynamic loader, which is most of what a short run of a
# dynamically linked C++ program costs; it still loads at another address
# every run, and its packed relative relocations (DT_RELR) make that cheap.
# It is hardened as dpkg-buildflags hardens programs on Debian 12. The
# Windows programs are linked statically by the mingw-w64 toolchain file.

include_guard(GLOBAL)

function(linearsearch_link_static target)
  target_compile_options(${target} PRIVATE
    -fstack-protector-strong $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_link_options(${target} PRIVATE -Wl,-z,relro,-z,now -static-pie -Wl,-z,pack-relative-relocs)
endfunction()
