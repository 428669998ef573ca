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
# tar and gzip -9n, Info-ZIP's zip and dpkg-deb. From the source archive it
# first leaves out every file that is not of the source (keep_source_files
# below), so that it holds the same files wherever it is made. A step that
# fails stops the packing and leaves no package, as does a package that
# would lack the file it is for. Then it writes each package's SHA-256
# checksum beside it, as <package>.sha256.

# cmake/CPackProject.cmake has put the date in SOURCE_DATE_EPOCH.
set(epoch "${CPACK_LINEARSEARCH_SOURCE_DATE_EPOCH}")
set(ENV{TZ} UTC)
set(ENV{LC_ALL} C)

# Stops the packing with the message, and removes the package being packed
# and its work folder first, so that CPack has no package to deliver.
function(abort message)
  file(REMOVE_RECURSE "${package}" "${work}")
  message(FATAL_ERROR "NormalizeArchive: ${message}")
endfunction()

# Runs the commands, each introduced by COMMAND, as one pipe (with
# WORKING_DIRECTORY and OUTPUT_FILE as execute_process takes them), and
# fails when any of them fails, not the last alone.
function(run_pipe)
  execute_process(${ARGN} RESULTS_VARIABLE results)
  list(REMOVE_ITEM results 0)
  if(results)
    string(JOIN " " command ${ARGN})
    abort("${command} failed: ${results}")
  endif()
endfunction()

# Runs one command, and fails when it fails.
function(run)
  run_pipe(COMMAND ${ARGN})
endfunction()

# Fails unless the archive, listed a name a line by the commands after
# LISTING (a pipe, as for run_pipe), holds ENTRY: a package is never left
# without the file it is for.
function(require_entry archive)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "ENTRY" "LISTING")
  execute_process(${arg_LISTING} OUTPUT_VARIABLE listing RESULTS_VARIABLE results)
  string(REGEX REPLACE "\n$" "" listing "${listing}")
  string(REPLACE "\n" ";" listing "${listing}")
  list(TRANSFORM listing REPLACE "^[.]/" "")
  list(REMOVE_ITEM results 0)
  if(results OR NOT arg_ENTRY IN_LIST listing)
    get_filename_component(name "${archive}" NAME)
    abort("${name} would not hold ${arg_ENTRY}")
  endif()
endfunction()

# Gives every entry under dir the modes and the date it is packed with.
function(normalize dir)
  run(chmod -R u+rwX,go=u,go-w "${dir}")
  run(find "${dir}" -exec touch -h -d "@${epoch}" {} +)
endfunction()

# Leaves in the unpacked source archive under dir the files of the source
# and nothing else: in a git checkout, the files that git tracks (git is
# told that the checkout is safe, as it may belong to another user than the
# one who packs it); in an unpacked source archive, the files its MANIFEST
# lists. So it holds the same files wherever it is made, and never a build
# folder of any name. The list goes into the archive as its MANIFEST.
function(keep_source_files dir)
  set(source "${CPACK_LINEARSEARCH_SOURCE_DIR}")
  if(EXISTS "${source}/.git")
    find_program(LINEARSEARCH_GIT git REQUIRED)
    execute_process(
      COMMAND "${LINEARSEARCH_GIT}" -c "safe.directory=${source}" -c core.quotePath=false
        -C "${source}" ls-files
      OUTPUT_VARIABLE files RESULT_VARIABLE failed)
    if(failed)
      abort("git cannot list the files of ${source}")
    endif()
    string(REGEX REPLACE "\n$" "" files "${files}")
    string(REPLACE "\n" ";" files "${files}")
  elseif(EXISTS "${source}/MANIFEST")
    file(STRINGS "${source}/MANIFEST" files REGEX "^[^#]")
  else()
    abort("${source} is neither a git checkout nor an unpacked source archive with its MANIFEST")
  endif()
  file(GLOB_RECURSE present RELATIVE "${dir}" "${dir}/*")
  foreach(file IN LISTS files)
    if(NOT EXISTS "${dir}/${file}")
      abort("the source archive would lack ${file}")
    endif()
  endforeach()
  list(REMOVE_ITEM present ${files})
  foreach(file IN LISTS present)
    file(REMOVE "${dir}/${file}")
  endforeach()
  run(find "${dir}" -mindepth 1 -type d -empty -delete)
  list(JOIN files "\n" lines)
  file(WRITE "${dir}/MANIFEST"
    "# SPDX-FileCopyrightText: the linearsearch authors\n"
    "# SPDX-License-Identifier: MIT\n"
    "#\n"
    "# The files of this source archive. A source archive made from it holds\n"
    "# these and no others.\n"
    "${lines}\n")
endfunction()

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name "${package}" NAME)
  set(work "${package}.normalize")
  file(REMOVE_RECURSE "${work}")
  file(MAKE_DIRECTORY "${work}/tree")

  if(name MATCHES "\\.tar\\.gz$")
    run(tar -xzf "${package}" -C "${work}/tree")
    if(name STREQUAL "${CPACK_SOURCE_PACKAGE_FILE_NAME}.tar.gz")
      keep_source_files("${work}/tree/${CPACK_SOURCE_PACKAGE_FILE_NAME}")
    endif()
    normalize("${work}/tree")
    run_pipe(
      COMMAND tar --sort=name --owner=0 --group=0 --numeric-owner --format=gnu
        -C "${work}/tree" -cf - .
      COMMAND gzip -9n
      OUTPUT_FILE "${work}/${name}")
    string(REGEX REPLACE "[.]tar[.]gz$" "" top "${name}")
    if(name STREQUAL "${CPACK_SOURCE_PACKAGE_FILE_NAME}.tar.gz")
      set(entry "${top}/src/linearsearch.cpp")
    else()
      set(entry "${top}/bin/linearsearch")
    endif()
    require_entry("${work}/${name}" ENTRY "${entry}" LISTING COMMAND tar -tzf "${work}/${name}")
  elseif(name MATCHES "\\.zip$")
    file(ARCHIVE_EXTRACT INPUT "${package}" DESTINATION "${work}/tree")
    normalize("${work}/tree")
    run_pipe(
      COMMAND find . -mindepth 1 -printf "%P\\n"
      COMMAND sort
      COMMAND zip -X -q -9 -@ "${work}/${name}"
      WORKING_DIRECTORY "${work}/tree")
    string(REGEX REPLACE "[.]zip$" "" top "${name}")
    require_entry("${work}/${name}" ENTRY "${top}/linearsearch.exe"
      LISTING COMMAND unzip -Z1 "${work}/${name}")
  elseif(name MATCHES "\\.deb$")
    run(dpkg-deb -R "${package}" "${work}/tree")
    normalize("${work}/tree")
    run(dpkg-deb --root-owner-group -Zgzip -z9 --build "${work}/tree" "${work}/${name}")
    require_entry("${work}/${name}" ENTRY usr/bin/linearsearch
      LISTING COMMAND dpkg-deb --fsys-tarfile "${work}/${name}" COMMAND tar -t)
  else()
    abort("no way to pack ${name}")
  endif()

  file(RENAME "${work}/${name}" "${package}")
  file(REMOVE_RECURSE "${work}")
  file(SHA256 "${package}" sum)
  # CPack then copies the package from where it made it to the folder it
  # makes packages in; the checksum goes there directly.
  file(WRITE "${CPACK_PACKAGE_DIRECTORY}/${name}.sha256" "${sum}  ${name}\n")
endforeach()
