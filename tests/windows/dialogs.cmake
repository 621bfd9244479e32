pelimo_add_test(tst_fontdlg tst_fontdlg.cpp LIBS pelimo_ui)
