# The markup check of question files.
pelimo_add_test(tst_markupcheck tst_markupcheck.cpp)
