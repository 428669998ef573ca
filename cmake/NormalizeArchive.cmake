# SPDX-FileCopyrightText: the linearsearch authors
# SPDX-License-Identifier: MIT
#
# Run by CPack after it has made each generator's packages
# (CPACK_POST_BUILD_SCRIPTS). CPack takes the modes and owners of the
# entries from the files it staged, so the packages would carry the builder's
# umask and user; and it lists the entries in the order the file system
# gives. This packs each package again from its own contents: the entries in
# order of name, directories 0755, files 0644 or 0755 (executable where the
# owner may execute them), owned by 0:0, dated SOURCE_DATE_EPOCH, with GNU
# tar and gzip -9n, Info-ZIP's zip and dpkg-deb. From the source archive
# made in a git checkout it first leaves out every file that git does not
# track, so that it holds the same files as one made in an unpacked source
# archive. Then it writes each package's SHA-256 checksum beside it, as
# <package>.sha256.

# cmake/CPackProject.cmake has put the date in SOURCE_DATE_EPOCH.
set(epoch "${CPACK_LINEARSEARCH_SOURCE_DATE_EPOCH}")
set(ENV{TZ} UTC)
set(ENV{LC_ALL} C)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed)
  if(failed)
    string(JOIN " " command ${ARGN})
    message(FATAL_ERROR "NormalizeArchive: ${command} failed")
  endif()
endfunction()

# Gives every entry under dir the modes and the date it is packed with.
function(normalize dir)
  run(chmod -R u+rwX,go=u,go-w "${dir}")
  run(find "${dir}" -exec touch -h -d "@${epoch}" {} +)
endfunction()

# Removes from the unpacked source archive under dir every file that git
# does not track in the source folder, where that is a git checkout. git is
# told that the checkout is safe, as it may belong to another user than the
# one who packs it.
function(leave_out_untracked dir)
  set(source "${CPACK_LINEARSEARCH_SOURCE_DIR}")
  if(NOT EXISTS "${source}/.git")
    return()
  endif()
  find_program(LINEARSEARCH_GIT git REQUIRED)
  execute_process(
    COMMAND "${LINEARSEARCH_GIT}" -c "safe.directory=${source}" -c core.quotePath=false
      -C "${source}" ls-files
    OUTPUT_VARIABLE tracked COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" tracked "${tracked}")
  file(GLOB_RECURSE untracked RELATIVE "${dir}" "${dir}/*")
  list(REMOVE_ITEM untracked ${tracked})
  foreach(file IN LISTS untracked)
    file(REMOVE "${dir}/${file}")
  endforeach()
  run(find "${dir}" -mindepth 1 -type d -empty -delete)
endfunction()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name "${package}" NAME)
  set(work "${package}.normalize")
  file(REMOVE_RECURSE "${work}")
  file(MAKE_DIRECTORY "${work}/tree")

  if(name MATCHES "\\.tar\\.gz$")
    run(tar -xzf "${package}" -C "${work}/tree")
    if(name STREQUAL "${CPACK_SOURCE_PACKAGE_FILE_NAME}.tar.gz")
      leave_out_untracked("${work}/tree/${CPACK_SOURCE_PACKAGE_FILE_NAME}")
    endif()
    normalize("${work}/tree")
    run(sh -c "tar --sort=name --owner=0 --group=0 --numeric-owner --format=gnu -C \"$0\" -cf - . | gzip -9n > \"$1\""
      "${work}/tree" "${work}/${name}")
  elseif(name MATCHES "\\.zip$")
    file(ARCHIVE_EXTRACT INPUT "${package}" DESTINATION "${work}/tree")
    normalize("${work}/tree")
    run(sh -c "cd \"$0\" && find . -mindepth 1 | sed 's|^\\./||' | sort | zip -X -q -9 -@ \"$1\""
      "${work}/tree" "${work}/${name}")
  elseif(name MATCHES "\\.deb$")
    run(dpkg-deb -R "${package}" "${work}/tree")
    normalize("${work}/tree")
    run(dpkg-deb --root-owner-group -Zgzip -z9 --build "${work}/tree" "${work}/${name}")
  else()
    message(FATAL_ERROR "NormalizeArchive: no way to pack ${name}")
  endif()

  file(RENAME "${work}/${name}" "${package}")
  file(REMOVE_RECURSE "${work}")
  file(SHA256 "${package}" sum)
  # CPack then copies the package from where it made it to the folder it
  # makes packages in; the checksum goes there directly.
  file(WRITE "${CPACK_PACKAGE_DIRECTORY}/${name}.sha256" "${sum}  ${name}\n")
endforeach()
