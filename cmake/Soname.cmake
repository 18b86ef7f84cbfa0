# The name the loader knows a shared library by (its SONAME), for the libraries the program
# opens when it first needs them: vuzad_soname(VAR /path/to/libfoo.so) sets VAR to "libfoo.so.N".
function(vuzad_soname out library)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${library} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
  string(REGEX MATCH "SONAME +([^ \n]+)" found "${dump}")
  if(failed OR NOT found)
    message(FATAL_ERROR "No SONAME found in ${library}")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

# The one of a pkg-config module's libraries whose file name starts with name.
function(vuzad_module_library out libraries name)
  foreach(library ${libraries})
    get_filename_component(file ${library} NAME)
    if(file MATCHES "^lib${name}\\.so")
      set(${out} ${library} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "lib${name} not among ${libraries}")
endfunction()
