# The markup check in the main window's strip, and the question 印刷 asks of a file with problems.
pelimo_add_test(tst_fmain_check tst_fmain_check.cpp LIBS pelimo_ui pelimo_window_test_support pelimo_printer_test_support)
