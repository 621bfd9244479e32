# The Debian package: `cpack -G DEB` in the build folder gives pelimo_VERSION_ARCH.deb, installed
# under /usr. Run-time libraries come from dpkg-shlibdeps; what the programs load or start
# without linking to it (fonts, Qt's translations, a browser opener, help viewers) is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelimo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Pelimo")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "kanji writing test sheets in vertical Japanese")
set(CPACK_PACKAGE_DESCRIPTION
"Pelimo turns a plain text file of kanji questions, one a line, into a
printed test sheet in vertical Japanese: each question becomes a column,
a reading in brackets becomes an empty writing box with the reading
printed small beside it, and marked characters get a side line. Up to
twenty questions fit a landscape sheet, with the question message, frames
for the name and the score, and a sheet number that counts up with every
print.

The package holds the program with its window (in Japanese), its manual,
and pelimo-sheet, which renders the same sheets to PDF, PNG or SVG files
from the command line.")
set(PELIMO_PACKAGE_MAINTAINER "Pelimo maintainers <pelimo@example.org>"
    CACHE STRING "Maintainer named in the Debian package")
set(CPACK_PACKAGE_CONTACT "${PELIMO_PACKAGE_MAINTAINER}")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The sheet is laid out for the IPA faces; the others that the font lookup accepts will do.
# The windows' .svg icons are drawn by the icon engine plugin of libqt6svg6, loaded, not linked.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-ipafont-mincho | fonts-ipaexfont-mincho | fonts-noto-cjk, fonts-ipafont-gothic | fonts-ipaexfont-gothic | fonts-noto-cjk, libqt6svg6")
# Qt's own dialogs in Japanese, the opener of the help page when no help viewer is there, and
# the dictionaries of the readings (MeCab's, libmecab2 comes through shlibdeps) and of the
# kanji grades: without them those commands say what is missing and do nothing else.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils, mecab-ipadic-utf8, kanjidic, fonts-klee, fonts-kanjistrokeorders")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "kchmviewer | xchm, cups")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# What Debian asks of every package beside the programs: the copyright in its machine-readable
# form and the changelog, compressed without a time stamp. Pelimo is its own upstream, a native
# package, so the changelog is changelog.gz. Its latest entry has to be this version.
file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/debian/changelog pelimo_changelog_top LIMIT_COUNT 1)
if(NOT pelimo_changelog_top MATCHES "^pelimo \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "cmake/debian/changelog begins \"${pelimo_changelog_top}\": "
                      "add an entry for version ${PROJECT_VERSION} at its top")
endif()
find_program(PELIMO_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/debian
  COMMAND ${PELIMO_GZIP} -9nc ${PROJECT_SOURCE_DIR}/cmake/debian/changelog > ${CMAKE_BINARY_DIR}/debian/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/debian/changelog VERBATIM)
add_custom_target(pelimo_debian_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright ${CMAKE_BINARY_DIR}/debian/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pelimo)

# Read by cpack for each generator. The package installs under /usr (a source package keeps
# its own layout). Without dpkg-shlibdeps CPack quietly leaves the libraries out of the
# dependencies: rather no package than one whose programs cannot start.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/CPackProjectConfig.cmake @ONLY CONTENT [[
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  find_program(PELIMO_SHLIBDEPS dpkg-shlibdeps)
  if(NOT PELIMO_SHLIBDEPS)
    message(FATAL_ERROR "dpkg-shlibdeps, which finds the libraries the package depends on, "
                        "was not found. It is in the Debian package dpkg-dev: apt-get install dpkg-dev")
  endif()
endif()
]])
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackProjectConfig.cmake)

set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/")

include(CPack)
