# The Debian package as cpack makes it: lintian-clean, with a valid desktop entry and AppStream
# metadata. Needs the whole build, as the package does.
add_test(NAME debian_package COMMAND ${CMAKE_COMMAND} -DCPACK=${CMAKE_CPACK_COMMAND} -DBUILD=${CMAKE_BINARY_DIR}
         -DOUT=${CMAKE_CURRENT_BINARY_DIR}/debian-package -DDESKTOP=${PROJECT_SOURCE_DIR}/apps/pelimo.desktop
         -DMETAINFO=${CMAKE_BINARY_DIR}/apps/${PELIMO_APPSTREAM_ID}.metainfo.xml
         -P ${PROJECT_SOURCE_DIR}/cmake/check-package.cmake)
set_tests_properties(debian_package PROPERTIES SKIP_REGULAR_EXPRESSION "(^|\n)SKIPPED: " TIMEOUT 600)
