# The markup check in the main window's strip.
pelimo_add_test(tst_fmain_check tst_fmain_check.cpp LIBS pelimo_ui pelimo_window_test_support)
