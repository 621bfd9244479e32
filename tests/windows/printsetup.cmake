# The printer set-up dialog as the user meets it: the page it shows and the paper list, against
# the suite's own CUPS scheduler (its raw default queue, and "print to file").
include(${CMAKE_CURRENT_SOURCE_DIR}/printing/printer.cmake)
pelimo_add_test(tst_printsetup tst_printsetup.cpp LIBS pelimo_ui pelimo_printer_test_support)
pelimo_use_cups(tst_printsetup cups)
