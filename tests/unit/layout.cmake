# The folders' one-way order, in includes and in what pelimo-sheet links.

# Every library pelimo-sheet links, directly or through the project's libraries; read here,
# because the linker drops a library nothing calls and ldd alone would not see it linked.
function(pelimo_links_of target out)
  set(seen ${${out}})
  foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(libs ${target} ${property})
    if(NOT libs)
      continue()
    endif()
    foreach(lib ${libs})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
      if(lib IN_LIST seen OR lib MATCHES "^\\$<")
        continue()
      endif()
      list(APPEND seen ${lib})
      if(TARGET ${lib} AND lib MATCHES "^pelimo")
        pelimo_links_of(${lib} seen)
      endif()
    endforeach()
  endforeach()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()
set(sheet_links "")
pelimo_links_of(pelimo-sheet sheet_links)
list(JOIN sheet_links "," sheet_links)

add_test(NAME layout_arrows COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
         -DSHEET_PROGRAM=$<TARGET_FILE:pelimo-sheet> "-DSHEET_LINKS=${sheet_links}"
         -P ${CMAKE_CURRENT_SOURCE_DIR}/layout/arrows.cmake)
set_tests_properties(layout_arrows PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED: ")

# No variable of the whole process in the libraries, as nm reads them.
find_program(PELIMO_NM nm)
# The programs' own files are read as their objects: the programs themselves hold what the C
# library and the linker add.
# A build under the sanitizers or libFuzzer is not read: their instrumentation, and clang's own
# naming of constants, add data of their own; the normal build's objects are the program's.
if(PELIMO_SANITIZE OR PELIMO_FUZZ)
  set(pelimo_instrumented ON)
else()
  set(pelimo_instrumented OFF)
endif()
add_test(NAME process_globals COMMAND ${CMAKE_COMMAND} -DNM=${PELIMO_NM} -DINSTRUMENTED=${pelimo_instrumented}
         "-DLIBRARIES=$<TARGET_FILE:pelimo_core>;$<TARGET_FILE:pelimo_sheet>;$<TARGET_FILE:pelimo_output>;$<TARGET_FILE:pelimo_print>;$<TARGET_FILE:pelimo_ui>;$<TARGET_OBJECTS:pelimo-sheet>;$<TARGET_OBJECTS:pelimo>"
         -DSOURCE_DIR=${CMAKE_SOURCE_DIR} "-DSOURCES=core;sheet;output;ui;apps"
         -P ${CMAKE_CURRENT_SOURCE_DIR}/layout/globals.cmake)
set_tests_properties(process_globals PROPERTIES SKIP_REGULAR_EXPRESSION "SKIPPED: ")
