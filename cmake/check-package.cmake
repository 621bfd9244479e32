# cmake -DCPACK=cpack -DBUILD=BUILD_DIR -DOUT=SCRATCH -DDESKTOP=pelimo.desktop -DMETAINFO=FILE -P check-package.cmake
# Makes the Debian package of the build and checks it as Debian's tools do: lintian with no
# error and no warning, the desktop entry and the AppStream metadata valid. Says "SKIPPED:"
# with the reason when a tool is missing.
foreach(tool lintian:lintian desktop-file-validate:desktop-file-utils appstreamcli:appstream
             dpkg-shlibdeps:dpkg-dev)
  string(REPLACE ":" ";" tool "${tool}")
  list(GET tool 0 program)
  list(GET tool 1 package)
  string(MAKE_C_IDENTIFIER "${program}" var)
  find_program(${var} ${program})
  if(NOT ${var})
    message("SKIPPED: ${program} is not installed (Debian package ${package})")
    return()
  endif()
endforeach()

# run(WHAT COMMAND...): the command must end with status 0; its words are shown either way. The
# tools run in a UTF-8 locale, whatever the caller's: cpack cannot archive a path beyond ASCII
# in the POSIX locale, and their words are read here.
function(run what)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${what}:\n${out}${err}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status})")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

run("desktop-file-validate" ${desktop_file_validate} ${DESKTOP})
run("appstreamcli validate" ${appstreamcli} validate --no-net ${METAINFO})

file(REMOVE_RECURSE ${OUT})
run("cpack" ${CPACK} -G DEB --config ${BUILD}/CPackConfig.cmake -B ${OUT})
file(GLOB deb ${OUT}/*.deb)
list(LENGTH deb count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made ${count} packages in ${OUT}: ${deb}")
endif()
run("lintian" ${lintian} --fail-on error,warning ${deb})
# An E: or W: line fails the package even where lintian's own status would let it pass.
if(output MATCHES "(^|\n)[EW]: ")
  message(FATAL_ERROR "lintian has errors or warnings for ${deb}")
endif()
file(REMOVE_RECURSE ${OUT})
