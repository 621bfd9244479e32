# Reliability under faults and bad input: the settings store with copies writing at once,
# killed writers and unwritable stores; printing with a scheduler that fails; bad input to
# the window and to pelimo-sheet. (settings_writer comes from settings.cmake.)

pelimo_add_test(tst_settings_faults tst_settings_faults.cpp)
add_dependencies(tst_settings_faults settings_writer)
target_compile_definitions(tst_settings_faults PRIVATE SETTINGS_WRITER="$<TARGET_FILE:settings_writer>")
set_tests_properties(tst_settings_faults PROPERTIES TIMEOUT 300)

# Printing while the spooler fails, against a scheduler the test starts, stops and kills
# itself in <build>/cups-faults; its clients reach it through a relay socket of the test.
pelimo_add_test(tst_print_faults tst_print_faults.cpp tst_fmain_common.h LIBS pelimo_ui)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/print-faults-tmp)
set_property(TEST tst_print_faults APPEND PROPERTY ENVIRONMENT
             "CUPS_SERVER=${CMAKE_CURRENT_BINARY_DIR}/print-faults-relay.sock"
             "TMPDIR=${CMAKE_CURRENT_BINARY_DIR}/print-faults-tmp")
set_tests_properties(tst_print_faults PROPERTIES TIMEOUT 300 RESOURCE_LOCK cups-faults)

# Bad input to the window and to pelimo-sheet; the big inputs are made at test time.
pelimo_add_test(tst_bad_input tst_bad_input.cpp tst_fmain_common.h LIBS pelimo_ui)
add_dependencies(tst_bad_input pelimo-sheet)
set_tests_properties(tst_bad_input PROPERTIES TIMEOUT 600)
