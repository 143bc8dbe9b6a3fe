# Every installed header compiles on its own, twice included, warnings as
# errors, with nothing but the staged include directory.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(include_dir ${STAGE}/${INCLUDEDIR})
file(GLOB headers RELATIVE ${include_dir} ${include_dir}/TavixSDK/*.h)
if(NOT headers)
  message(FATAL_ERROR "no headers installed in ${include_dir}/TavixSDK")
endif()
foreach(h ${headers})
  string(MAKE_C_IDENTIFIER ${h} name)
  file(WRITE ${WORK_DIR}/${name}.cpp "#include <${h}>\n#include <${h}>\n")
  execute_process(COMMAND ${CXX} -std=c++17 -Wall -Wextra -Werror -c ${name}.cpp -I${include_dir} -o ${name}.o
    WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "installed header ${h} does not compile alone:\n${err}")
  endif()
endforeach()
