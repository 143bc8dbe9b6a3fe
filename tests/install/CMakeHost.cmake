# A host project that finds the staged install with find_package(TavixSDK),
# builds against TavixSDK::TavixSDK and runs. A host that asks for the next
# major version must be refused.
include(${CMAKE_CURRENT_LIST_DIR}/RunHost.cmake)
file(REMOVE_RECURSE ${WORK_DIR})

function(configure_host build_dir wanted result)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${HOST_PROJECT} -B ${build_dir} -G "${GENERATOR}"
      -DCMAKE_PREFIX_PATH=${STAGE} -DCMAKE_CXX_COMPILER=${CXX}
      "-DCMAKE_CXX_FLAGS=${EXTRA_FLAGS}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
      -DHOST_SOURCE=${HOST_SOURCE} -DWANTED_VERSION=${wanted}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${result} ${rc} PARENT_SCOPE)
  set(configure_output "${out}\n${err}" PARENT_SCOPE)
endfunction()

configure_host(${WORK_DIR}/build ${VERSION} rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "find_package(TavixSDK ${VERSION}) failed on the staged install:\n${configure_output}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/build
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "host does not build against TavixSDK::TavixSDK:\n${out}\n${err}")
endif()
run_host(${WORK_DIR}/build/host ${WORK_DIR})

string(REGEX MATCH "^[0-9]+" major "${VERSION}")
math(EXPR next "${major} + 1")
configure_host(${WORK_DIR}/next ${next} rc)
if(rc EQUAL 0)
  message(FATAL_ERROR "find_package(TavixSDK ${next}) accepted version ${VERSION}")
endif()
