# The project as a host's build configures it: without a build type it
# compiles at -O2, every unit carries -ffp-contract=off and the warnings, and
# fast-math is refused whether it comes with the user's flags or with a
# directory's compile options. Added to a host's project with
# add_subdirectory, it builds neither tests, benchmarks nor the demo, chooses
# no build type for the host, keeps its flags to its own targets and offers
# TavixSDK::TavixSDK with the headers as <TavixSDK/...h> and no private
# folder on its include path.
file(REMOVE_RECURSE ${WORK_DIR})
set(off -DTAVIX_BUILD_TESTS=OFF -DTAVIX_BUILD_BENCH=OFF -DTAVIX_BUILD_EXAMPLES=OFF)

function(configure name)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/${name} -G "${GENERATOR}"
      -DCMAKE_CXX_COMPILER=${CXX} ${off} ${ARGN}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(rc ${rc} PARENT_SCOPE)
  set(out "${out}\n${err}" PARENT_SCOPE)
endfunction()

configure(default)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "plain configure failed:\n${out}")
endif()
file(READ ${WORK_DIR}/default/compile_commands.json commands)
string(REGEX MATCH "\"command\": \"[^\"]*api/TavixTA.cpp[^\"]*\"" command "${commands}")
foreach(flag -O2 -ffp-contract=off -Wall -Wextra)
  if(NOT command MATCHES " ${flag} ")
    message(FATAL_ERROR "${flag} missing from the default build's command:\n${command}")
  endif()
endforeach()

configure(user_flags "-DCMAKE_CXX_FLAGS=-O2 -ffast-math")
if(rc EQUAL 0 OR NOT out MATCHES "-ffast-math in CMAKE_CXX_FLAGS")
  message(FATAL_ERROR "-ffast-math in CMAKE_CXX_FLAGS was not refused:\n${out}")
endif()

configure(build_type_flags -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-Ofast")
if(rc EQUAL 0 OR NOT out MATCHES "-Ofast in CMAKE_CXX_FLAGS_RELEASE")
  message(FATAL_ERROR "-Ofast in CMAKE_CXX_FLAGS_RELEASE was not refused:\n${out}")
endif()

# A folder that adds the option itself, run right after project().
file(WRITE ${WORK_DIR}/fast_math_folder.cmake "add_compile_options(-funsafe-math-optimizations)\n")
configure(folder_flags -DCMAKE_PROJECT_TavixSDK_INCLUDE=${WORK_DIR}/fast_math_folder.cmake)
if(rc EQUAL 0 OR NOT out MATCHES "-funsafe-math-optimizations in the compile options of")
  message(FATAL_ERROR "-funsafe-math-optimizations in a folder's options was not refused:\n${out}")
endif()

file(WRITE ${WORK_DIR}/parent/CMakeLists.txt [=[
cmake_minimum_required(VERSION 3.25)
project(parent LANGUAGES CXX)
add_subdirectory(${TAVIX_SOURCE} tavix)
foreach(option TAVIX_BUILD_TESTS TAVIX_BUILD_BENCH TAVIX_BUILD_EXAMPLES)
  if(${option})
    message(FATAL_ERROR "${option} is on in a host's project")
  endif()
endforeach()
if(CMAKE_BUILD_TYPE)
  message(FATAL_ERROR "the host's build type was set to ${CMAKE_BUILD_TYPE}")
endif()
if(NOT TARGET TavixSDK::TavixSDK OR TARGET tavix_demo OR TARGET frame_tests)
  message(FATAL_ERROR "expected TavixSDK::TavixSDK and no test or demo target")
endif()
add_executable(host ${HOST_SOURCE})
target_link_libraries(host PRIVATE TavixSDK::TavixSDK)
file(WRITE ${CMAKE_BINARY_DIR}/peek.cpp "#include \"frame/LastError.h\"\nint main() { return 0; }\n")
add_executable(peek EXCLUDE_FROM_ALL ${CMAKE_BINARY_DIR}/peek.cpp)
target_link_libraries(peek PRIVATE TavixSDK::TavixSDK)
]=])
execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK_DIR}/parent -B ${WORK_DIR}/parent/build -G "${GENERATOR}"
    -DCMAKE_CXX_COMPILER=${CXX} -DTAVIX_SOURCE=${SOURCE_DIR} -DHOST_SOURCE=${HOST_SOURCE}
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "a host's project with add_subdirectory failed to configure:\n${out}\n${err}")
endif()
file(READ ${WORK_DIR}/parent/build/compile_commands.json commands)
string(REGEX MATCH "\"command\": \"[^\"]*host.cpp[^\"]*\"" host_command "${commands}")
string(REGEX MATCH "\"command\": \"[^\"]*api/TavixTA.cpp[^\"]*\"" sdk_command "${commands}")
if(NOT sdk_command MATCHES " -ffp-contract=off " OR host_command MATCHES "-ffp-contract=off|-Wextra")
  message(FATAL_ERROR "the flags must stay on the library's targets:\n${sdk_command}\n${host_command}")
endif()
if(NOT host_command MATCHES "-I${SOURCE_DIR}/include ")
  message(FATAL_ERROR "the host does not see the headers as <TavixSDK/...h>:\n${host_command}")
endif()
# Nothing but include/: neither the project's root (the private headers by
# their folder) nor a private folder itself.
string(REGEX MATCHALL "-I[^ ]+" host_includes "${host_command}")
foreach(dir ${host_includes})
  if(NOT dir STREQUAL "-I${SOURCE_DIR}/include" AND dir MATCHES "^-I${SOURCE_DIR}")
    message(FATAL_ERROR "the host sees a private folder (${dir}):\n${host_command}")
  endif()
endforeach()

# It builds against the public headers, and a private header is out of its reach.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/parent/build --target host -j4
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "a host's project with add_subdirectory failed to build:\n${out}\n${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/parent/build --target peek
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT "${out}${err}" MATCHES "frame/LastError.h")
  message(FATAL_ERROR "a host reached the private header frame/LastError.h:\n${out}\n${err}")
endif()
