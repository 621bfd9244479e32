# pelimo-sheet as a user runs it.
pelimo_add_test(tst_pelimo_sheet tst_pelimo_sheet.cpp)
add_dependencies(tst_pelimo_sheet pelimo-sheet)
