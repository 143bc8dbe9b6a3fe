# Installs the build into a staging prefix, then builds and runs a small host
# program against nothing but the staged include/ and lib/.
file(REMOVE_RECURSE ${STAGE} ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${STAGE}
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install into ${STAGE} failed: ${rc}")
endif()

set(include_dir ${STAGE}/${INCLUDEDIR})
set(lib_dir ${STAGE}/${LIBDIR})
if(NOT EXISTS ${lib_dir}/libTavixSDK.so)
  message(FATAL_ERROR "libTavixSDK.so not installed in ${lib_dir}")
endif()

# Every installed header must compile on its own.
file(GLOB headers RELATIVE ${include_dir} ${include_dir}/TavixSDK/*.h)
if(NOT headers)
  message(FATAL_ERROR "no headers installed in ${include_dir}/TavixSDK")
endif()
set(objects "")
foreach(h ${headers})
  string(MAKE_C_IDENTIFIER ${h} name)
  file(WRITE ${WORK_DIR}/${name}.cpp "#include <${h}>\n#include <${h}>\n")
  execute_process(COMMAND ${CXX} -std=c++17 -Wall -Wextra -Werror -c ${name}.cpp -I${include_dir} -o ${name}.o
    WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "installed header ${h} does not compile alone:\n${err}")
  endif()
endforeach()

separate_arguments(extra UNIX_COMMAND "${EXTRA_FLAGS}")
execute_process(COMMAND ${CXX} -std=c++17 -Wall -Wextra -Werror ${extra} ${HOST_SOURCE} -I${include_dir}
    -L${lib_dir} -lTavixSDK -Wl,-rpath,${lib_dir} -o host
  WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "host program does not build against the staged interface:\n${err}")
endif()

execute_process(COMMAND ${WORK_DIR}/host ${WORK_DIR}/logs/host.log
  WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "host ok\n")
  message(FATAL_ERROR "host program failed (${rc}):\n${out}\n${err}")
endif()
