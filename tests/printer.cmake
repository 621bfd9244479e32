# Printing is tested against private CUPS schedulers run by the test suite itself, never the
# machine's own: fixture "cups" has the raw default queue "pelimo-test" whose jobs land in
# <build>/cups/jobs (<job-id>.pdf and <job-id>.title); fixture "cups-empty" has no printer.
# Another tests file may include this one first to call pelimo_use_cups.
include_guard(GLOBAL)

set(PELIMO_CUPS_FIXTURE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/cups/cupsd-fixture.sh)
set(PELIMO_CUPS_DIR_cups ${CMAKE_BINARY_DIR}/cups)
set(PELIMO_CUPS_DIR_cups-empty ${CMAKE_BINARY_DIR}/cups-empty)

add_test(NAME cups_start COMMAND sh ${PELIMO_CUPS_FIXTURE_SCRIPT} start ${PELIMO_CUPS_DIR_cups})
add_test(NAME cups_stop COMMAND sh ${PELIMO_CUPS_FIXTURE_SCRIPT} stop ${PELIMO_CUPS_DIR_cups})
set_tests_properties(cups_start PROPERTIES FIXTURES_SETUP cups TIMEOUT 60)
set_tests_properties(cups_stop PROPERTIES FIXTURES_CLEANUP cups TIMEOUT 60)

add_test(NAME cups_empty_start
         COMMAND sh ${PELIMO_CUPS_FIXTURE_SCRIPT} start ${PELIMO_CUPS_DIR_cups-empty} --no-queue)
add_test(NAME cups_empty_stop COMMAND sh ${PELIMO_CUPS_FIXTURE_SCRIPT} stop ${PELIMO_CUPS_DIR_cups-empty})
set_tests_properties(cups_empty_start PROPERTIES FIXTURES_SETUP cups-empty TIMEOUT 60)
set_tests_properties(cups_empty_stop PROPERTIES FIXTURES_CLEANUP cups-empty TIMEOUT 60)

# pelimo_use_cups(TEST FIXTURE): TEST prints through the scheduler of FIXTURE ("cups" or
# "cups-empty"). It gets CUPS_SERVER and PELIMO_CUPS_JOBS (the folder the jobs land in), and
# tests on the same scheduler never run at the same time, so each sees only its own jobs.
function(pelimo_use_cups test fixture)
  if(NOT DEFINED PELIMO_CUPS_DIR_${fixture})
    message(FATAL_ERROR "pelimo_use_cups: unknown fixture '${fixture}' (cups or cups-empty)")
  endif()
  set(dir ${PELIMO_CUPS_DIR_${fixture}})
  set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED ${fixture})
  set_property(TEST ${test} APPEND PROPERTY RESOURCE_LOCK ${fixture})
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
               "CUPS_SERVER=${dir}/cups.sock" "PELIMO_CUPS_JOBS=${dir}/jobs")
endfunction()

pelimo_add_test(tst_printer tst_printer.cpp)
# The same program without any printer installed; it runs with the environment
# pelimo_add_test gives, taken before the scheduler's is added.
add_test(NAME tst_printer_none COMMAND tst_printer --no-printer)
get_test_property(tst_printer ENVIRONMENT printer_test_env)
set_tests_properties(tst_printer_none PROPERTIES ENVIRONMENT "${printer_test_env}")

pelimo_use_cups(tst_printer cups)
pelimo_use_cups(tst_printer_none cups-empty)
