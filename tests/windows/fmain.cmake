pelimo_add_test(tst_fmain tst_fmain.cpp LIBS pelimo_ui)
