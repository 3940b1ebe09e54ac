# The version header: the project version and the install layout as
# constants for the programs. Generated into the build tree, in
# KORVEX_GENERATED_DIR, which every library's include path carries.
include(GNUInstallDirs)

# Where the helper programs (korvex-export) and the data files (samples, the
# browser player) are installed.
set(KORVEX_HELPER_INSTALL_DIR ${CMAKE_INSTALL_LIBEXECDIR}/korvex)
set(KORVEX_DATA_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/korvex)

file(RELATIVE_PATH KORVEX_HELPER_DIR_FROM_PROGRAMS
  /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${KORVEX_HELPER_INSTALL_DIR})
file(RELATIVE_PATH KORVEX_DATA_DIR_FROM_PROGRAMS
  /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${KORVEX_DATA_INSTALL_DIR})
file(RELATIVE_PATH KORVEX_DATA_DIR_FROM_HELPERS
  /prefix/${KORVEX_HELPER_INSTALL_DIR} /prefix/${KORVEX_DATA_INSTALL_DIR})

set(KORVEX_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/korvex_version.hpp.in
  ${KORVEX_GENERATED_DIR}/korvex_version.hpp @ONLY)
