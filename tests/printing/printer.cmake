# Printing is tested against private CUPS schedulers run by the test suite itself, never the
# machine's own: fixture "cups" has the raw default queue "pelimo-test", fixture "cups-empty"
# has no printer. Each starts in a short folder of its own made when the tests run and removed
# when they end; its path is kept in a record in the build folder. Where cupsd is missing the
# fixture and the tests that need it are reported skipped, with the reason.
# Another tests file may include this one first to call pelimo_use_cups.
include_guard(GLOBAL)

set(PELIMO_CUPS_FIXTURE_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/cups/cupsd-fixture.sh)
set(PELIMO_CUPS_RECORD_cups ${CMAKE_CURRENT_BINARY_DIR}/scheduler-cups.path)
set(PELIMO_CUPS_RECORD_cups-empty ${CMAKE_CURRENT_BINARY_DIR}/scheduler-cups-empty.path)

# pelimo_cups_fixture(FIXTURE PREFIX [--no-queue]): tests PREFIX_start and PREFIX_stop.
function(pelimo_cups_fixture fixture prefix)
  set(record ${PELIMO_CUPS_RECORD_${fixture}})
  add_test(NAME ${prefix}_start COMMAND sh ${PELIMO_CUPS_FIXTURE_SCRIPT} start ${record} ${ARGN})
  add_test(NAME ${prefix}_stop COMMAND sh ${PELIMO_CUPS_FIXTURE_SCRIPT} stop ${record})
  set_tests_properties(${prefix}_start PROPERTIES FIXTURES_SETUP ${fixture} TIMEOUT 60 SKIP_RETURN_CODE 77)
  set_tests_properties(${prefix}_stop PROPERTIES FIXTURES_CLEANUP ${fixture} TIMEOUT 60)
endfunction()
pelimo_cups_fixture(cups cups)
pelimo_cups_fixture(cups-empty cups_empty --no-queue)

# pelimo_use_cups(TEST FIXTURE): TEST prints through the scheduler of FIXTURE ("cups" or
# "cups-empty"). TEST must come from pelimo_add_test or pelimo_add_command_test, whose launcher
# gives it CUPS_SERVER (the scheduler's socket) and PELIMO_CUPS_JOBS (the folder the jobs land
# in, <job-id>.pdf and <job-id>.title), or makes it skip when the scheduler cannot run here.
# Tests on the same scheduler never run at the same time, so each sees only its own jobs.
function(pelimo_use_cups test fixture)
  if(NOT DEFINED PELIMO_CUPS_RECORD_${fixture})
    message(FATAL_ERROR "pelimo_use_cups: unknown fixture '${fixture}' (cups or cups-empty)")
  endif()
  get_test_property(${test} PELIMO_LAUNCHED launched)
  if(NOT launched)
    message(FATAL_ERROR "pelimo_use_cups: make ${test} with pelimo_add_test or pelimo_add_command_test, "
                        "whose launcher tells it where the scheduler is")
  endif()
  set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED ${fixture})
  set_property(TEST ${test} APPEND PROPERTY RESOURCE_LOCK ${fixture})
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "PELIMO_CUPS_RECORD=${PELIMO_CUPS_RECORD_${fixture}}")
endfunction()

# The printer and its set-up dialog.
pelimo_add_test(tst_printer tst_printer.cpp LIBS pelimo_ui pelimo_printer_test_support)
# The same program without any printer installed; it runs with the environment
# pelimo_add_test gives, taken before the scheduler's is added.
pelimo_add_command_test(tst_printer_none $<TARGET_FILE:tst_printer> --no-printer)
get_test_property(tst_printer ENVIRONMENT printer_test_env)
set_tests_properties(tst_printer_none PROPERTIES ENVIRONMENT "${printer_test_env}")

pelimo_use_cups(tst_printer cups)
pelimo_use_cups(tst_printer_none cups-empty)

# Printing from the main window, against the suite's own CUPS scheduler: once with its
# default queue, once with no queue at all.
pelimo_add_test(tst_fmain_print tst_fmain_print.cpp LIBS pelimo_ui pelimo_window_test_support pelimo_printer_test_support)
pelimo_add_test(tst_fmain_noprinter tst_fmain_print.cpp LIBS pelimo_ui pelimo_window_test_support pelimo_printer_test_support)
target_compile_definitions(tst_fmain_noprinter PRIVATE PELIMO_NO_QUEUE)
# A print's recorded seed is given to pelimo-sheet, which must make the same order.
add_dependencies(tst_fmain_print pelimo-sheet)
pelimo_use_cups(tst_fmain_print cups)
pelimo_use_cups(tst_fmain_noprinter cups-empty)

# The window's class set, reading test, copies to a file and the strip's file names.
pelimo_add_test(tst_fmain_classset tst_fmain_classset.cpp LIBS pelimo_ui pelimo_window_test_support)
pelimo_use_cups(tst_fmain_classset cups)
# A sheet of a class set is made again by pelimo-sheet from the seed it keeps.
add_dependencies(tst_fmain_classset pelimo-sheet)
