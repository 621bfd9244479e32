pelimo_add_test(tst_tate tst_tate.cpp)
pelimo_add_test(tst_tate_clip tst_tate_clip.cpp)
pelimo_add_test(tst_sheetlayout tst_sheetlayout.cpp)
pelimo_add_test(tst_tate_answers tst_tate_answers.cpp)
