# The Debian package (`make deb`): CPack's DEB generator over the install
# rules, the version from the project, the dependencies worked out by
# dpkg-shlibdeps from the libraries the programs link. Included last, so
# that every program and file the project defines is there to be shipped.
include(${CMAKE_CURRENT_LIST_DIR}/install.cmake)

set(KORVEX_PACKAGE_MAINTAINER "KORVEX developers <korvex@example.org>"
  CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # korvex_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What no library brings: the font of --pdf's handout, found at run time by
# fontconfig, libarchive, opened only when a pack is read, zlib, opened only
# to draw kitty's images, and libqrencode, opened only when a presenter draws
# the audience's address (dlopen, so shlibdeps cannot see them); shlibdeps
# adds the linked libraries to this list.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libarchive13, zlib1g, libqrencode4")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KORVEX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The first line is the synopsis, the rest the long description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "full-screen text-mode presentation viewer
KORVEX shows presentations made of 80x25 screen images of coloured code
page 437 cells, each with a text that scrolls in a window over it, in the
exact VGA colours on today's terminals. Each picture comes with an
animated transition drawn at random; the reader scrolls by line or page or
automatically, changes the text colour, switches between blinking and
bright backgrounds and moves between the documents.
.
Beyond the terminal, a show leaves as pixel-exact PNG pictures, an
animated GIF, an asciicast recording, a PDF handout with each document's
picture and searchable text, or one HTML page that plays it in any web
browser (the same program compiled to WebAssembly). korvex-convert
makes presentations from ANSI art (.ANS, .BIN, .XB) and UTF-8 text, and
turns screen images back into art.
.
This is a DOS presentation program rebuilt for Linux terminals. The
package holds the programs, their manual pages, bash completion, the
browser player and a sample show in /usr/share/korvex/samples.")
include(CPack)

add_subdirectory(${PROJECT_SOURCE_DIR}/tests/package ${PROJECT_BINARY_DIR}/tests/package)
