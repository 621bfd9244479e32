pelimo_add_test(tst_printnumber tst_printnumber.cpp)
pelimo_add_test(tst_fmain tst_fmain.cpp tst_fmain_common.h LIBS pelimo_ui)

# Printing from the main window, against the suite's own CUPS scheduler: once with its
# default queue, once with no queue at all.
pelimo_add_test(tst_fmain_print tst_fmain_print.cpp tst_fmain_common.h LIBS pelimo_ui)
pelimo_add_test(tst_fmain_noprinter tst_fmain_print.cpp tst_fmain_common.h LIBS pelimo_ui)
target_compile_definitions(tst_fmain_noprinter PRIVATE PELIMO_NO_QUEUE)

# The scheduler's fixtures come from printer.cmake, read here first so that they exist.
include(${CMAKE_CURRENT_LIST_DIR}/printer.cmake)
pelimo_use_cups(tst_fmain_print cups)
pelimo_use_cups(tst_fmain_noprinter cups-empty)
