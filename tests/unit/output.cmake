# pelimo-sheet as a user runs it.
pelimo_add_test(tst_pelimo_sheet tst_pelimo_sheet.cpp)
add_dependencies(tst_pelimo_sheet pelimo-sheet)
# Sheet jobs, batches, the table of file formats and the names of numbered files.
pelimo_add_test(tst_sheetjobs tst_sheetjobs.cpp LIBS pelimo_output)
# The PDF's pages, drawn side by side, against Qt's engine; its fonts; a batch stopped part way.
pelimo_add_test(tst_pdfsink tst_pdfsink.cpp LIBS pelimo_output)
