# The preview's menu from the keyboard and the sheet in a window of its own.
pelimo_add_test(tst_previewwindows tst_previewwindows.cpp LIBS pelimo_ui pelimo_window_test_support)
