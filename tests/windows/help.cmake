pelimo_add_test(tst_help tst_help.cpp LIBS pelimo_ui pelimo_window_test_support)
# Where an install puts the help files, as seen from the program's folder.
target_compile_definitions(tst_help PRIVATE PELIMO_HELPDIR_FROM_BINDIR="${PELIMO_HELPDIR_FROM_BINDIR}")

# The manual pages: typeset without a warning, and every option of pelimo-sheet in its pages.
add_test(NAME man_pages COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:pelimo-sheet>
         -DPAGES=${CMAKE_BINARY_DIR}/docs/man -P ${CMAKE_SOURCE_DIR}/docs/man/check-pages.cmake)
set_tests_properties(man_pages PROPERTIES SKIP_REGULAR_EXPRESSION "groff is not installed")
