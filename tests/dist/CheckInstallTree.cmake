# Installs the build into PREFIX and checks the tree a desktop reads: the files in
# their places, the installed desktop entry and AppStream data valid together, and
# the ".doorlist" glob known to the shared MIME database built from the tree.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(expected
    bin/corvanta-cli
    share/applications/example.corvanta.Corvanta.desktop
    share/metainfo/example.corvanta.Corvanta.metainfo.xml
    share/mime/packages/corvanta.xml
    share/icons/hicolor/scalable/apps/corvanta.svg
    share/icons/hicolor/scalable/mimetypes/application-x-corvanta-doorlist.svg
    share/man/man1/corvanta.1.gz
    share/man/man1/corvanta-cli.1.gz
    share/doc/corvanta/copyright
    share/doc/corvanta/changelog.gz
    share/doc/corvanta/guide/index.html)
if(WITH_APP)
  list(APPEND expected bin/corvanta)
endif()
foreach(path ${expected})
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
# Every picture the guide shows is installed beside it.
file(READ ${PREFIX}/share/doc/corvanta/guide/index.html guide)
string(REGEX MATCHALL "src=\"[^\"]+\"" pictures "${guide}")
if(NOT pictures)
  message(FATAL_ERROR "the user guide shows no pictures")
endif()
foreach(picture ${pictures})
  string(REGEX REPLACE "src=\"([^\"]+)\"" "\\1" picture "${picture}")
  if(NOT EXISTS ${PREFIX}/share/doc/corvanta/guide/${picture})
    message(FATAL_ERROR "the user guide's picture is not installed: ${picture}")
  endif()
endforeach()

file(GLOB_RECURSE installed RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT installed)
list(JOIN installed "\n  " listing)
message(STATUS "Installed tree under ${PREFIX}:\n  ${listing}")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message(STATUS "${ARGN}:\n${out}${err}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result})")
  endif()
endfunction()

run(${DESKTOP_FILE_VALIDATE} ${PREFIX}/share/applications/example.corvanta.Corvanta.desktop)
# The metainfo checked against the installed desktop entry and icon it names.
run(${APPSTREAMCLI} validate-tree --no-net ${PREFIX})

run(${UPDATE_MIME_DATABASE} ${PREFIX}/share/mime)
file(READ ${PREFIX}/share/mime/globs2 globs)
if(NOT globs MATCHES "application/x-corvanta-doorlist:\\*\\.doorlist")
  message(FATAL_ERROR "the .doorlist glob is not in the MIME database:\n${globs}")
endif()

# The programs carry the distribution's hardening: relocations read-only (GNU_RELRO) and
# bound at start (BIND_NOW), and no compiler notes left (.comment).
find_program(READELF readelf REQUIRED)
set(programs bin/corvanta-cli)
if(WITH_APP)
  list(APPEND programs bin/corvanta)
endif()
foreach(program ${programs})
  execute_process(COMMAND ${READELF} -d -S -l -W ${PREFIX}/${program} OUTPUT_VARIABLE elf
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "readelf failed on ${program}")
  endif()
  if(NOT elf MATCHES "BIND_NOW")
    message(FATAL_ERROR "${program} is not linked with -z now")
  endif()
  if(NOT elf MATCHES "GNU_RELRO")
    message(FATAL_ERROR "${program} has no read-only relocations (-z relro)")
  endif()
  if(elf MATCHES "\\.comment")
    message(FATAL_ERROR "${program} keeps its .comment section")
  endif()
endforeach()
