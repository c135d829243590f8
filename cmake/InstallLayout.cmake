# Where `cmake --install` and the Debian package put the program's parts
# (GNU directories under the prefix), and the same places as seen from the
# folder of the installed executables: the programs find their data folder
# and the browser module through these relative paths, so an installation
# works under any prefix, and unpacked under any root.
include(GNUInstallDirs)

set(NOVEL_PACKAGE_NAME lanzhou-reader)
set(NOVEL_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/${NOVEL_PACKAGE_NAME})
set(NOVEL_INSTALL_MODULEDIR ${CMAKE_INSTALL_LIBDIR}/${NOVEL_PACKAGE_NAME})
# Debian keeps libraries, private ones too, in the multiarch folder, which
# GNUInstallDirs names only for the prefix /usr; the package is made from a
# build configured for any prefix. (A module in lib/<package> would also
# have the package run ldconfig for it.)
if(EXISTS /etc/debian_version AND CMAKE_LIBRARY_ARCHITECTURE AND CMAKE_INSTALL_LIBDIR STREQUAL "lib")
  set(NOVEL_INSTALL_MODULEDIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/${NOVEL_PACKAGE_NAME})
endif()

file(RELATIVE_PATH NOVEL_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/${NOVEL_PACKAGE_NAME})
if(IS_ABSOLUTE ${NOVEL_INSTALL_MODULEDIR})
  file(RELATIVE_PATH NOVEL_MODULE_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${NOVEL_INSTALL_MODULEDIR})
else()
  file(RELATIVE_PATH NOVEL_MODULE_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
       ${CMAKE_INSTALL_PREFIX}/${NOVEL_INSTALL_MODULEDIR})
endif()
