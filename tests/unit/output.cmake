# pelimo-sheet as a user runs it.
pelimo_add_test(tst_pelimo_sheet tst_pelimo_sheet.cpp)
add_dependencies(tst_pelimo_sheet pelimo-sheet)
# Sheet jobs, batches, the table of file formats and the names of numbered files.
pelimo_add_test(tst_sheetjobs tst_sheetjobs.cpp LIBS pelimo_output)
