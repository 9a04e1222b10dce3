# What `cmake --install` puts under CMAKE_INSTALL_PREFIX (and DESTDIR), and the Debian
# package CPack makes of exactly that (`cpack -G DEB` in a Release build directory).
#
#   bin/                    the programs, and the BBS launcher as paxly-bbs
#   share/man/man1, man5    every man/*.1 and man/*.5, compressed
#   share/doc/paxly/        README.md
#
# The package never holds a store: stores are the sysop's directories, which the programs
# write and an upgrade of the package leaves alone.
include(GNUInstallDirs)

# cpack installs what is built; it does not build the tests first (scripts/package-test.sh
# builds just the programs and the man pages).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS paxly paxsetup paxupgrd paxdsz paxcat make_demo_store
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS scripts/paxly-bbs.sh DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME paxly-bbs)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Man pages are kept by hand as roff in man/; every page there is installed, in the section
# its suffix names, compressed as Debian keeps them (gzip -n: no name or time inside).
find_program(PAXLY_GZIP gzip REQUIRED)
file(GLOB PAXLY_MAN_PAGES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.[15])
set(PAXLY_COMPRESSED_MAN_PAGES)
foreach(page ${PAXLY_MAN_PAGES})
  get_filename_component(name ${page} NAME)
  string(REGEX REPLACE ".*\\." "" section ${name})
  set(compressed ${PROJECT_BINARY_DIR}/man/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${PAXLY_GZIP} -9 -n -c ${page} > ${compressed}
    DEPENDS ${page} VERBATIM)
  list(APPEND PAXLY_COMPRESSED_MAN_PAGES ${compressed})
  install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(paxly_man_pages ALL DEPENDS ${PAXLY_COMPRESSED_MAN_PAGES})

set(CPACK_PACKAGE_NAME paxly)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Paxly")
set(CPACK_PACKAGE_CONTACT "Paxly maintainers <sysop@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "shopping door for bulletin board systems")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Paxly lets a BBS caller browse a catalogue of up to ten categories, tag items into a\n\
basket, pay by card, check or prepaid code, and download files attached to items.\n\
It comes with paxsetup, the sysop's editor of the store's files, paxupgrd for stores\n\
of version 4.04, the protocol driver paxdsz (over lrzsz), make_demo_store and the\n\
launcher paxly-bbs.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link (libc, libstdc++, ncursesw) come from dpkg-shlibdeps;
# lrzsz is run by paxdsz for every download. libvterm, GoogleTest and faketime are only
# the tests'.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "lrzsz")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "socat, man-db")
# Stripped programs in the package, their debug information in paxly-dbgsym beside it: the
# DEB generator splits it off the unstripped programs itself (CPACK_STRIP_FILES would strip
# them first and leave nothing to split). Times in the package are SOURCE_DATE_EPOCH's,
# by default the last commit's (cmake/CPackOptions.cmake).
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/FixDebugPackage.cmake)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/CPackOptions.cmake)
set(CPACK_PAXLY_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_GENERATOR DEB)
# Only what the install rules above put under the prefix: no test or build paths.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
