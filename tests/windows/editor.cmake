pelimo_add_test(tst_editor tst_editor.cpp LIBS pelimo_ui)
