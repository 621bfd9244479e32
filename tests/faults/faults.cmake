# Reliability under faults and bad input: the settings store with copies writing at once,
# killed writers and unwritable stores; printing with a scheduler that fails; bad input to
# the window and to pelimo-sheet. (settings_writer comes from unit/settings.cmake.)

pelimo_add_test(tst_settings_faults tst_settings_faults.cpp)
add_dependencies(tst_settings_faults settings_writer)
set_tests_properties(tst_settings_faults PROPERTIES TIMEOUT 300)

# Printing while the spooler fails, against a scheduler the test starts, stops and kills
# itself (its folder recorded in <build>/tests/print-faults-scheduler.path); its clients reach
# it through a relay socket of the test, in a short temporary folder of its own.
pelimo_add_test(tst_print_faults tst_print_faults.cpp LIBS pelimo_ui pelimo_window_test_support pelimo_printer_test_support)
set_tests_properties(tst_print_faults PROPERTIES TIMEOUT 300 RESOURCE_LOCK cups-faults FIXTURES_REQUIRED cups-faults)
# Should the test die or time out, its scheduler and folder go all the same.
add_test(NAME print_faults_stop COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/cups/cupsd-fixture.sh stop
                                        ${CMAKE_CURRENT_BINARY_DIR}/print-faults-scheduler.path)
set_tests_properties(print_faults_stop PROPERTIES FIXTURES_CLEANUP cups-faults TIMEOUT 60)

# Bad input to the window and to pelimo-sheet; the big inputs are made at test time.
pelimo_add_test(tst_bad_input tst_bad_input.cpp LIBS pelimo_ui pelimo_window_test_support)
add_dependencies(tst_bad_input pelimo-sheet)
set_tests_properties(tst_bad_input PROPERTIES TIMEOUT 600)
