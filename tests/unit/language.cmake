# pelimo-sheet in Japanese and in English, as the locale asks.
pelimo_add_test(tst_sheet_language tst_sheet_language.cpp)
add_dependencies(tst_sheet_language pelimo-sheet)
