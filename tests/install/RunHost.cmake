# Runs a built host program; it must print exactly "host ok". The program
# may carry a RUNPATH to the staged library but no old-style RPATH: the
# loader would also search that for the library's own dlopen, and the
# plug-in beside the library would then be found without the library's run
# path.
function(run_host program work_dir)
  execute_process(COMMAND readelf -d ${program} OUTPUT_VARIABLE dyn RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR dyn MATCHES "\\(RPATH\\)")
    message(FATAL_ERROR "host program ${program} carries an RPATH:\n${dyn}")
  endif()
  # A sanitizer's dlopen wrapper becomes the caller that the loader asks for
  # a run path, so the library's own one is not searched there; the plug-in is
  # then reached through the library path instead (StageInstall.cmake checks
  # the run path itself).
  set(environment "")
  if(EXTRA_FLAGS MATCHES "-fsanitize")
    set(environment ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${STAGE}/${LIBDIR})
  endif()
  execute_process(COMMAND ${environment} ${program} ${work_dir}/logs/host.log
    WORKING_DIRECTORY ${work_dir} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "host ok\n")
    message(FATAL_ERROR "host program ${program} failed (${rc}):\n${out}\n${err}")
  endif()
endfunction()
