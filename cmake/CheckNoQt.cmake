# Fails when a file of the engine (any subsystem outside ui/ and platform/qt/) or of the
# headless commands (app/ but main() and the desktop's entry) includes a Qt header.
file(GLOB_RECURSE files ${ROOT}/services/*.[ch]* ${ROOT}/core/*.[ch]* ${ROOT}/formats/*.[ch]* ${ROOT}/retouch/*.[ch]*
     ${ROOT}/shell/*.[ch]* ${ROOT}/multi/*.[ch]* ${ROOT}/platform/*.[ch]* ${ROOT}/app/*.[ch]*)
set(bad "")
foreach(f ${files})
  if(f MATCHES "/ui/" OR f MATCHES "/platform/qt/" OR f MATCHES "/app/(main|desktop)\\.")
    continue()
  endif()
  file(STRINGS ${f} hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z]+|Qt[A-Za-z]*/)")
  if(hits)
    list(APPEND bad "${f}: ${hits}")
  endif()
endforeach()
if(bad)
  message(FATAL_ERROR "Qt headers in the engine:\n${bad}")
endif()
