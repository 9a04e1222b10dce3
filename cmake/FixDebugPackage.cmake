# Run by CPack after it has made the packages (CPACK_POST_BUILD_SCRIPTS). CPack's DEB
# generator writes the -dbgsym package's md5sums with the absolute paths of its own staging
# directory in the build tree, where they name no installed file (debsums fails on them) and
# make the package differ from one build directory to the next. This rewrites them relative
# to the root, as in the main package, and rebuilds the package with the times it had.
find_program(PAXLY_DPKG_DEB dpkg-deb REQUIRED)
find_program(PAXLY_TOUCH touch REQUIRED)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.ddeb$")
    continue()
  endif()
  set(tree "${CPACK_TOPLEVEL_DIRECTORY}/dbgsym-repack")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND ${PAXLY_DPKG_DEB} -R "${package}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
  file(READ "${tree}/DEBIAN/md5sums" sums)
  string(REGEX REPLACE "  [^\n]*/usr/lib/debug/" "  usr/lib/debug/" sums "${sums}")
  file(WRITE "${tree}/DEBIAN/md5sums" "${sums}")
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND ${PAXLY_TOUCH} -h -d "@$ENV{SOURCE_DATE_EPOCH}" "${tree}/DEBIAN/md5sums"
                            "${tree}/DEBIAN" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
  execute_process(COMMAND ${PAXLY_DPKG_DEB} --root-owner-group -Zgzip --build "${tree}" "${package}"
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
endforeach()
