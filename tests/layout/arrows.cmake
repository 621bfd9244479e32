# cmake -DSOURCE_DIR=<tree> [-DSHEET_PROGRAM=<pelimo-sheet>] [-DSHEET_LINKS=<a,b,...>] -P arrows.cmake
#
# The folders depend one way only: apps -> ui -> output -> sheet -> core. Fails when a file of
# one of them includes a header of a folder to its left in that chain (core including
# "sheet/...", sheet including "output/..." or "ui/...", ...), and when pelimo-sheet loads
# Widgets, PrintSupport or CUPS, or has them on its link line (SHEET_LINKS, the libraries it
# links as the build declares them). Without ldd the check of the loaded ones is skipped.
# The tests and the benchmark sit above the chain: nothing of the program includes them, they
# include no program's main, and each part of them reaches only the libraries it links.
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

# Above the chain: files (globs under SOURCE_DIR, split by commas), the folders they must not
# include, and why.
set(rules
  "core/*,ui/*,output/*,sheet/*,apps/*|tests|bench|the program never includes its tests or its benchmark"
  "tests/*,bench/*|apps|a program's main is no library"
  "tests/support/recordingcanvas.*,tests/support/linediff.h,tests/support/testfiles.h,tests/support/peakmemory.h|sheet|output|ui|pelimo_test_support links the core alone"
  "tests/fuzz/*|output|ui|the fuzz targets link the sheet and pelimo_test_support"
)
foreach(rule ${rules})
  string(REPLACE "|" ";" parts "${rule}")
  list(POP_FRONT parts globs)
  list(POP_BACK parts why)
  list(JOIN parts "|" forbidden_re)
  string(REPLACE "," ";" globs "${globs}")
  set(patterns "")
  foreach(glob ${globs})
    list(APPEND patterns ${SOURCE_DIR}/${glob})
  endforeach()
  # A folder glob takes every source below it.
  set(files "")
  foreach(pattern ${patterns})
    if(pattern MATCHES "/[*]$")
      string(REGEX REPLACE "[*]$" "" folder "${pattern}")
      file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR} ${folder}*.h ${folder}*.cpp)
    else()
      file(GLOB found RELATIVE ${SOURCE_DIR} ${pattern})
    endif()
    list(APPEND files ${found})
  endforeach()
  if(NOT files)
    list(APPEND problems "no file matches ${globs}: the rule \"${why}\" checks nothing")
  endif()
  foreach(source ${files})
    file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](${forbidden_re})/")
    foreach(line ${lines})
      string(STRIP "${line}" line)
      list(APPEND problems "${source}: ${line} (${why})")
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
