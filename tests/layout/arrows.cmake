# cmake -DSOURCE_DIR=<tree> [-DSHEET_PROGRAM=<pelimo-sheet>] [-DSHEET_LINKS=<a,b,...>] -P arrows.cmake
#
# The folders depend one way only: apps -> ui -> output -> sheet -> core. Fails when a file of
# one of them includes a header of a folder to its left in that chain (core including
# "sheet/...", sheet including "output/..." or "ui/...", ...), and when pelimo-sheet loads
# Widgets, PrintSupport or CUPS, or has them on its link line (SHEET_LINKS, the libraries it
# links as the build declares them). Without ldd the check of the loaded ones is skipped.
cmake_minimum_required(VERSION 3.21)

set(order core sheet output ui apps)
set(problems "")

list(LENGTH order count)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  list(GET order ${i} folder)
  # The folders this one must not reach: every one after it in the order above.
  set(above "")
  if(i LESS last)
    math(EXPR next "${i} + 1")
    foreach(j RANGE ${next} ${last})
      list(GET order ${j} name)
      list(APPEND above ${name})
    endforeach()
  endif()
  if(NOT above)
    continue()
  endif()
  list(JOIN above "|" above_re)
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
       ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(source ${sources})
    file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](${above_re})/")
    foreach(line ${lines})
      string(STRIP "${line}" line)
      list(APPEND problems "${source}: ${line} (${folder}/ may only include from folders below it)")
    endforeach()
  endforeach()
endforeach()

string(REPLACE "," ";" links "${SHEET_LINKS}")
foreach(lib Qt6::Widgets Qt6::PrintSupport Cups::Cups)
  if(lib IN_LIST links)
    list(APPEND problems "pelimo-sheet links ${lib}, which a program without windows or printing must not")
  endif()
endforeach()

set(skipped "")
if(SHEET_PROGRAM)
  find_program(LDD ldd)
  if(LDD)
    execute_process(COMMAND ${LDD} ${SHEET_PROGRAM} OUTPUT_VARIABLE libs ERROR_VARIABLE error
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      list(APPEND problems "ldd ${SHEET_PROGRAM} failed: ${error}")
    endif()
    foreach(lib libQt6Widgets libQt6PrintSupport libcups)
      if(libs MATCHES "(^|[\n\t /])${lib}[.]so")
        list(APPEND problems "pelimo-sheet loads ${lib}, which a program without windows or printing must not")
      endif()
    endforeach()
  else()
    set(skipped "SKIPPED: ldd is not installed, so the libraries of pelimo-sheet were not checked")
  endif()
endif()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "The one-way order apps -> ui -> output -> sheet -> core is broken:\n  ${text}")
endif()
if(skipped)
  message(STATUS "${skipped}")
endif()
message(STATUS "includes and links go one way")
