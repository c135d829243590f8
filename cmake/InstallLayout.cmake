# Where `cmake --install` and the Debian package put the program's parts
# (GNU directories under the prefix), and the same places as seen from the
# folder of the installed executables: the programs find their data folder
# and the browser module through these relative paths, so an installation
# works under any prefix, and unpacked under any root.
include(GNUInstallDirs)

set(NOVEL_PACKAGE_NAME lanzhou-reader)
set(NOVEL_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/${NOVEL_PACKAGE_NAME})
set(NOVEL_INSTALL_MODULEDIR ${CMAKE_INSTALL_LIBDIR}/${NOVEL_PACKAGE_NAME})

file(RELATIVE_PATH NOVEL_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/${NOVEL_PACKAGE_NAME})
file(RELATIVE_PATH NOVEL_MODULE_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_LIBDIR}/${NOVEL_PACKAGE_NAME})
