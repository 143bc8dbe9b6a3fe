# Installs the build into a staging prefix, puts a stand-in print plug-in
# beside the library, and checks what a host's loader sees of the library: its SONAME carries the major version, and its only run
# path is its own directory (where the optional print plug-in may sit), never
# an empty entry, which the loader would read as the current directory.
file(REMOVE_RECURSE ${STAGE})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${STAGE}
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install into ${STAGE} failed: ${rc}")
endif()

set(lib_dir ${STAGE}/${LIBDIR})
foreach(f libTavixSDK.so ${SONAME} cmake/TavixSDK/TavixSDKConfig.cmake
          cmake/TavixSDK/TavixSDKConfigVersion.cmake pkgconfig/TavixSDK.pc)
  if(NOT EXISTS ${lib_dir}/${f})
    message(FATAL_ERROR "${f} not installed in ${lib_dir}")
  endif()
endforeach()
foreach(h TavixTA.h TavixSDKTypes.h ITempCalculator.h CalculatorFactroy.h)
  if(NOT EXISTS ${STAGE}/${INCLUDEDIR}/TavixSDK/${h})
    message(FATAL_ERROR "${h} not installed in ${STAGE}/${INCLUDEDIR}/TavixSDK")
  endif()
endforeach()

execute_process(COMMAND readelf -d ${lib_dir}/libTavixSDK.so OUTPUT_VARIABLE dyn RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "readelf failed on the installed library")
endif()
if(NOT dyn MATCHES "\\(SONAME\\)[^\n]*\\[${SONAME}\\]")
  message(FATAL_ERROR "SONAME is not ${SONAME}:\n${dyn}")
endif()
if(dyn MATCHES "\\(RPATH\\)")
  message(FATAL_ERROR "old-style RPATH would be searched before LD_LIBRARY_PATH:\n${dyn}")
endif()
if(NOT dyn MATCHES "\\(RUNPATH\\)[^\n]*\\[\\$ORIGIN\\]")
  message(FATAL_ERROR "RUNPATH is not exactly $ORIGIN:\n${dyn}")
endif()

# The plug-in goes where a host would put it: beside the library.
separate_arguments(extra UNIX_COMMAND "${EXTRA_FLAGS}")
execute_process(COMMAND ${CXX} -std=c++17 -Wall -Wextra -Werror ${extra} -shared -fPIC ${PLUGIN_SOURCE}
    -I${STAGE}/${INCLUDEDIR} -o ${lib_dir}/libQuenfold.so
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the stand-in plug-in does not build against the staged headers:\n${err}")
endif()
