# Practice sheets: the kanji of the answers, their pages, their drawing, and pelimo-sheet's
# --practice and --stroke-order end to end.
pelimo_add_test(tst_practice tst_practice.cpp LIBS pelimo_output)
add_dependencies(tst_practice pelimo-sheet)
