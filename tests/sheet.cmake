pelimo_add_test(tst_tate tst_tate.cpp)
