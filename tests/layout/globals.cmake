# cmake -DNM=<nm> -DLIBRARIES=<a.a;b.a;...;x.o;...> -DSOURCE_DIR=<root> -DSOURCES=<dir;dir...> -P globals.cmake
#
# No library of the program, nor the programs' own files, keeps state of its own for the whole
# process: the state of a run lives in objects its main owns. Fails on any variable they define
# that is not a constant (kName, declared const) or made by Qt (meta objects, meta types,
# resources); function-local statics are allowed only for the caches listed below. Read with
# nm, so that what the compiler made of each declaration is what is checked.
cmake_minimum_required(VERSION 3.21)

if(INSTRUMENTED)
  message("SKIPPED: a build with the sanitizers' or libFuzzer's instrumentation; the normal build is checked")
  return()
endif()
if(NOT NM)
  message("SKIPPED: no nm")
  return()
endif()

# Function-local statics that may stay: caches of fonts and faces and the Shift_JIS table.
set(allowed_locals
  "pelimo::sjis::\\(anonymous namespace\\)::charTable\\(\\)::table"
  "pelimo::familiesForFace\\(QString const&\\)::cache"
  "pelimo::faceKind\\(QString const&\\)::minchoMarks"
  "pelimo::\\(anonymous namespace\\)::japaneseFamilies\\(pelimo::FaceKind\\)::(mincho|gothic)"
  "pelimo::\\(anonymous namespace\\)::fontCacheMutex\\(\\)::mutex"
  "pelimo::\\(anonymous namespace\\)::fontCache\\(\\)::cache"
)
list(JOIN allowed_locals "|" allowed_locals_re)

# nm cannot tell a constant made at start (const QString kName = ...) from a variable: a kName
# is a constant only where its declaration in the sources says const or constexpr, with no
# pointer after it that could be set to something else.
set(sources "")
foreach(dir ${SOURCES})
  file(GLOB_RECURSE found "${SOURCE_DIR}/${dir}/*.cpp" "${SOURCE_DIR}/${dir}/*.h")
  list(APPEND sources ${found})
endforeach()
if(NOT sources)
  message(FATAL_ERROR "no sources under ${SOURCE_DIR} in ${SOURCES}: a kName could not be checked")
endif()
# The sources as one text, with ";" (a list's separator to CMake) turned into a character of its
# own, so that the declarations found stay whole.
string(ASCII 1 semicolon)
set(source_text "")
foreach(source ${sources})
  file(READ ${source} text)
  string(REPLACE ";" "${semicolon}" text "${text}")
  string(APPEND source_text "\n${text}")
endforeach()

# Sets ${out} to the problem with the declarations of `constant`, empty when it is a constant.
function(check_constant constant out)
  set(declaration_re "\n[ \t]*([A-Za-z_][^\n${semicolon}{}()=]*[ \t*&])${constant}[ \t]*(\\[[A-Za-z0-9_ +*]*\\])?[ \t]*(=|\\(|\\{|${semicolon})")
  string(REGEX MATCHALL "${declaration_re}" declarations "${source_text}")
  set(problem "")
  set(found 0)
  foreach(declaration ${declarations})
    if(NOT declaration MATCHES "${declaration_re}")
      continue()
    endif()
    set(type "${CMAKE_MATCH_1}")
    if(type MATCHES "^(return|case|throw|else|delete|goto)[ \t]")
      continue()
    endif()
    math(EXPR found "${found} + 1")
    # What follows the last pointer is what the name holds.
    string(REGEX REPLACE "^.*\\*" "" held "${type}")
    if(NOT type MATCHES "(^|[^A-Za-z_])(const|constexpr)[ \t]" OR (type MATCHES "\\*" AND NOT held MATCHES "const"))
      string(STRIP "${type}" type)
      set(problem "declared '${type} ${constant}', not const")
    endif()
  endforeach()
  if(found EQUAL 0)
    set(problem "no declaration of ${constant} found in ${SOURCES}")
  endif()
  set(${out} "${problem}" PARENT_SCOPE)
endfunction()

set(problems "")
set(count 0)
foreach(library ${LIBRARIES})
  execute_process(COMMAND ${NM} -C --defined-only ${library}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    list(APPEND problems "${library}: nm failed: ${err}")
    continue()
  endif()
  string(REPLACE ";" "\\;" out "${out}")
  string(REPLACE "\n" ";" lines "${out}")
  foreach(line ${lines})
    # "<address> <type> <name>": data (d D), zero-filled data (b B), small data (g G s S),
    # unique globals (u) and weak objects (v V).
    if(NOT line MATCHES "^[0-9a-fA-F]* ([bBdDgGsSuvV]) (.*)$")
      continue()
    endif()
    set(type "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    math(EXPR count "${count} + 1")
    # What the compiler and Qt make: vtables, type information, guards of statics, exception
    # references, meta objects, meta types, moc's tables and the resources' registration.
    if(name MATCHES "^(vtable|typeinfo|typeinfo name|guard variable|construction vtable|VTT) for "
       OR name MATCHES "^DW\\.ref\\."
       OR name MATCHES "::staticMetaObject$"
       OR name MATCHES "^qt_"
       OR name MATCHES "^QtPrivate::QMetaType"
       OR name MATCHES "^QMetaTypeId<.*>::qt_metatype_id\\(\\)::metatype_id$"
       OR name MATCHES "^\\(anonymous namespace\\)::(dummy|qt_meta_)"
       OR name MATCHES "^\\.")
      continue()
    endif()
    if(name MATCHES "^${allowed_locals_re}$")
      continue()
    endif()
    get_filename_component(file ${library} NAME)
    # A constant: kName at namespace scope, never inside a function, declared const.
    string(REPLACE "(anonymous namespace)" "" scope "${name}")
    string(REGEX MATCH "k[A-Z][A-Za-z0-9]*$" constant "${name}")
    if(name MATCHES "(^|::)k[A-Z][A-Za-z0-9]*$" AND NOT scope MATCHES "\\)::")
      check_constant(${constant} problem)
      if(problem)
        list(APPEND problems "${file}: ${type} ${name}: ${problem}")
      endif()
      continue()
    endif()
    list(APPEND problems "${file}: ${type} ${name}")
  endforeach()
endforeach()

if(count EQUAL 0)
  message(FATAL_ERROR "nm listed no variables at all in ${LIBRARIES}: the check would prove nothing")
endif()
if(problems)
  list(REMOVE_DUPLICATES problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Variables of the whole process in the libraries (a run's state belongs in an object its main owns):\n  ${text}")
endif()
message(STATUS "${count} symbols of data read; none is state of the whole process")
