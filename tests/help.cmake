pelimo_add_test(tst_help tst_help.cpp LIBS pelimo_ui)
