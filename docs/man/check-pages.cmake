# cmake -DPROGRAM=pelimo-sheet -DPAGES=BUILD/docs/man -P check-pages.cmake
# The manual pages as built: groff typesets each without a warning, and the pages of
# pelimo-sheet name every option that its --help names.
find_program(GROFF groff)
if(NOT GROFF)
  message("groff is not installed: the manual pages were not checked")
  return()
endif()

execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE usage RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed: ${status}")
endif()
string(REGEX MATCHALL "--[a-z][a-z-]*|  -[a-z]," options "${usage}")
list(TRANSFORM options REPLACE "^  (-[a-z]),$" "\\1")
list(REMOVE_DUPLICATES options)
list(LENGTH options count)
if(count LESS 10)
  message(FATAL_ERROR "only ${count} options found in the --help of ${PROGRAM}: ${options}")
endif()

foreach(page pelimo.1 pelimo-sheet.1 ja/pelimo.1 ja/pelimo-sheet.1)
  # -Kutf-8: the pages are UTF-8, which troff reads only through preconv, as man does; told
  # so, preconv does not guess the encoding from the caller's locale. The page is named from
  # its folder: preconv hands troff the name as given, where a byte beyond ASCII is an error.
  execute_process(COMMAND ${GROFF} -Kutf-8 -man -Tutf8 -wall -z ${page} WORKING_DIRECTORY ${PAGES}
                  RESULT_VARIABLE status ERROR_VARIABLE warnings)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(SEND_ERROR "${page}: groff says (${status}):\n${warnings}")
  endif()
  if(page MATCHES "pelimo-sheet")
    file(READ ${PAGES}/${page} text)
    foreach(option ${options})
      string(REPLACE "-" "\\-" escaped "${option}")
      string(REGEX REPLACE "([][\\.*+?^$()])" "\\\\\\1" pattern "${escaped}")
      if(NOT text MATCHES "(^|[^a-z\\-])${pattern}([^a-z\\-]|$)")
        message(SEND_ERROR "${page} does not name the option ${option}")
      endif()
    endforeach()
  endif()
endforeach()
