# A host built with the flags that pkg-config gives for TavixSDK from the
# staged install, then run.
include(${CMAKE_CURRENT_LIST_DIR}/RunHost.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

find_program(PKG_CONFIG NAMES pkg-config pkgconf REQUIRED)
set(ENV{PKG_CONFIG_PATH} ${STAGE}/${LIBDIR}/pkgconfig)
set(ENV{PKG_CONFIG_LIBDIR} ${STAGE}/${LIBDIR}/pkgconfig)
execute_process(COMMAND ${PKG_CONFIG} --modversion TavixSDK
  RESULT_VARIABLE rc OUTPUT_VARIABLE version ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0 OR NOT version STREQUAL VERSION)
  message(FATAL_ERROR "pkg-config TavixSDK gives version '${version}', not ${VERSION}:\n${err}")
endif()
execute_process(COMMAND ${PKG_CONFIG} --cflags --libs TavixSDK
  RESULT_VARIABLE rc OUTPUT_VARIABLE flags ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pkg-config --cflags --libs TavixSDK failed:\n${err}")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
separate_arguments(extra UNIX_COMMAND "${EXTRA_FLAGS}")
execute_process(COMMAND ${CXX} -std=c++17 -Wall -Wextra -Werror ${extra} ${HOST_SOURCE} ${flags}
    -Wl,--enable-new-dtags,-rpath,${STAGE}/${LIBDIR} -o host
  WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "host does not build with the pkg-config flags (${flags}):\n${err}")
endif()
run_host(${WORK_DIR}/host ${WORK_DIR})
