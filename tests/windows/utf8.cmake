pelimo_add_test(tst_utf8_files tst_utf8_files.cpp LIBS pelimo_ui)
