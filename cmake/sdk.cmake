# Assembles the shared library TavixSDK from the frame, regions, calculators
# and api folders, with the measurement core linked in. Tests link the same
# objects through the static twin, which sees the internal symbols too.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(_sdk_sources
  ${PROJECT_SOURCE_DIR}/frame/Buffers.cpp
  ${PROJECT_SOURCE_DIR}/frame/DebugTool.cpp
  ${PROJECT_SOURCE_DIR}/frame/Easylogging.cpp
  ${PROJECT_SOURCE_DIR}/frame/LastError.cpp
  ${PROJECT_SOURCE_DIR}/frame/Log.cpp
  ${PROJECT_SOURCE_DIR}/regions/EllipseRegion.cpp
  ${PROJECT_SOURCE_DIR}/regions/LineRegion.cpp
  ${PROJECT_SOURCE_DIR}/regions/PolygonRegion.cpp
  ${PROJECT_SOURCE_DIR}/regions/RectRegion.cpp
  ${PROJECT_SOURCE_DIR}/regions/Region.cpp
  ${PROJECT_SOURCE_DIR}/regions/RegionFactory.cpp
  ${PROJECT_SOURCE_DIR}/calculators/Adapters.cpp
  ${PROJECT_SOURCE_DIR}/calculators/CalculatorFactroy.cpp
  ${PROJECT_SOURCE_DIR}/calculators/Calculators.cpp
  ${PROJECT_SOURCE_DIR}/calculators/CalibVersion.cpp
  ${PROJECT_SOURCE_DIR}/calculators/ITempCalculator.cpp
  ${PROJECT_SOURCE_DIR}/calculators/ITempCalculatorMeasuring.cpp
  ${PROJECT_SOURCE_DIR}/calculators/SSECompensate.cpp
  ${PROJECT_SOURCE_DIR}/api/GrayCalculator.cpp
  ${PROJECT_SOURCE_DIR}/api/PluginLoader.cpp
  ${PROJECT_SOURCE_DIR}/api/TavixTA.cpp
  ${PROJECT_SOURCE_DIR}/api/TempAnalyzer.cpp
  ${PROJECT_SOURCE_DIR}/api/TempAnalyzerRegionStats.cpp
  ${PROJECT_SOURCE_DIR}/api/TempMatrix.cpp
  ${PROJECT_SOURCE_DIR}/api/TempPrinter.cpp)

# The interface a host sees: the headers under include/TavixSDK, included as
# <TavixSDK/X.h> by hosts and by the library itself.
set(_sdk_public_headers
  ${PROJECT_SOURCE_DIR}/include/TavixSDK/CalculatorFactroy.h
  ${PROJECT_SOURCE_DIR}/include/TavixSDK/GrayCalculator.h
  ${PROJECT_SOURCE_DIR}/include/TavixSDK/ITempCalculator.h
  ${PROJECT_SOURCE_DIR}/include/TavixSDK/MeasureRule.h
  ${PROJECT_SOURCE_DIR}/include/TavixSDK/QuenfoldRequest.h
  ${PROJECT_SOURCE_DIR}/include/TavixSDK/Region.h
  ${PROJECT_SOURCE_DIR}/include/TavixSDK/RegionFactory.h
  ${PROJECT_SOURCE_DIR}/include/TavixSDK/TavixSDKExport.h
  ${PROJECT_SOURCE_DIR}/include/TavixSDK/TavixSDKTypes.h
  ${PROJECT_SOURCE_DIR}/include/TavixSDK/TavixTA.h
  ${PROJECT_SOURCE_DIR}/include/TavixSDK/TempAnalyzer.h
  ${PROJECT_SOURCE_DIR}/include/TavixSDK/TempMatrix.h
  ${PROJECT_SOURCE_DIR}/include/TavixSDK/TempPrinter.h)

# The library's version as the code sees it (TavixTA::version).
string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" _date "${TAVIX_RELEASE_DATE}")
if(NOT _date)
  message(FATAL_ERROR "TAVIX_RELEASE_DATE must read YYYY-MM-DD, not '${TAVIX_RELEASE_DATE}'")
endif()
math(EXPR TAVIX_RELEASE_YEAR2 "${CMAKE_MATCH_1} % 100")
math(EXPR TAVIX_RELEASE_MONTH "${CMAKE_MATCH_2}")
math(EXPR TAVIX_RELEASE_DAY "${CMAKE_MATCH_3}")
set(_sdk_generated ${PROJECT_BINARY_DIR}/generated)
configure_file(${PROJECT_SOURCE_DIR}/cmake/TavixVersion.h.in ${_sdk_generated}/TavixVersion.h @ONLY)

add_library(tavix_sdk_objects OBJECT ${_sdk_sources} ${_sdk_public_headers})
# GCC's -O2 cost model ("very cheap") leaves the measuring loop's per-block
# passes over the records scalar; the dynamic one (its -O3 default)
# vectorises them. Vectorised code computes the same values to the bit: the
# build never reassociates or contracts floating-point arithmetic.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set_source_files_properties(${PROJECT_SOURCE_DIR}/calculators/Calculators.cpp
    PROPERTIES COMPILE_OPTIONS "-fvect-cost-model=dynamic")
endif()
# Private headers are included by their path from the project's root
# ("calculators/Calculators.h"). Tests reach them through the objects (via
# tavix_internal); only the generated version stays private.
target_include_directories(tavix_sdk_objects
  PUBLIC ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR}
  PRIVATE ${_sdk_generated})
set_target_properties(tavix_sdk_objects PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
# easylogging++ (Debian's libeasyloggingpp-dev) is compiled into the objects
# once (frame/Easylogging.cpp). Every unit that includes its header must see
# the same switches: no default log file, real locks, no CHECK macros.
target_compile_definitions(tavix_sdk_objects PUBLIC
  ELPP_THREAD_SAFE=1
  ELPP_NO_DEFAULT_LOG_FILE=1
  ELPP_NO_CHECK_MACROS=1)
find_package(Threads REQUIRED)
target_link_libraries(tavix_sdk_objects PUBLIC Threads::Threads ${CMAKE_DL_LIBS})
if(TARGET tavix_algorithm)
  target_link_libraries(tavix_sdk_objects PUBLIC tavix_algorithm)
endif()

add_library(tavix_sdk_static STATIC $<TARGET_OBJECTS:tavix_sdk_objects>)
target_link_libraries(tavix_sdk_static PUBLIC tavix_sdk_objects)

add_library(TavixSDK SHARED $<TARGET_OBJECTS:tavix_sdk_objects>)
add_library(TavixSDK::TavixSDK ALIAS TavixSDK)
# A host, in the build tree (add_subdirectory) or installed, sees the public
# headers alone.
target_include_directories(TavixSDK PUBLIC
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
target_compile_features(TavixSDK PUBLIC cxx_std_17)
target_link_libraries(TavixSDK PRIVATE Threads::Threads ${CMAKE_DL_LIBS})
if(TARGET tavix_algorithm)
  target_link_libraries(TavixSDK PRIVATE tavix_algorithm)
endif()
# SONAME libTavixSDK.so.1: a host links against the major version. The run
# path "$ORIGIN" lets the library find the optional print plug-in beside
# itself; as RUNPATH (new tags) it is searched after the process's own
# LD_LIBRARY_PATH and before the system's directories. The build tree uses
# the same run path: the one CMake would make there ends in an empty entry,
# which the loader reads as the current directory.
set_target_properties(TavixSDK PROPERTIES
  VERSION ${PROJECT_VERSION}
  SOVERSION ${PROJECT_VERSION_MAJOR}
  INSTALL_RPATH "$ORIGIN"
  BUILD_WITH_INSTALL_RPATH ON)
target_link_options(TavixSDK PRIVATE "LINKER:--enable-new-dtags")
# Hidden visibility covers our own code; the core's archive and the standard
# templates instantiated for internal types would still leave default-visible
# symbols behind. Only the namespace TavixSDK (what carries TAVIX_SDK_API,
# with its type information and virtual tables) is exported.
set(_sdk_version_script ${CMAKE_CURRENT_BINARY_DIR}/TavixSDK.map)
file(WRITE ${_sdk_version_script} [=[
{
  global:
    extern "C++" {
      TavixSDK::*;
      typeinfo?for?TavixSDK::*;
      typeinfo?name?for?TavixSDK::*;
      vtable?for?TavixSDK::*;
      VTT?for?TavixSDK::*;
    };
  local: *;
};
]=])
target_link_options(TavixSDK PRIVATE "LINKER:--exclude-libs,ALL" "LINKER:--version-script=${_sdk_version_script}")
set_property(TARGET TavixSDK APPEND PROPERTY LINK_DEPENDS ${_sdk_version_script})

# Install: the library, the public headers under include/TavixSDK, a CMake
# package (find_package(TavixSDK) -> TavixSDK::TavixSDK) and a pkg-config file.
set(_sdk_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/TavixSDK)
set(_sdk_pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
install(TARGETS TavixSDK EXPORT TavixSDKTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${_sdk_public_headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/TavixSDK)
install(EXPORT TavixSDKTargets NAMESPACE TavixSDK:: DESTINATION ${_sdk_cmake_dir})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/TavixSDKConfig.cmake.in
  ${PROJECT_BINARY_DIR}/TavixSDKConfig.cmake
  INSTALL_DESTINATION ${_sdk_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/TavixSDKConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/TavixSDKConfig.cmake ${PROJECT_BINARY_DIR}/TavixSDKConfigVersion.cmake
  DESTINATION ${_sdk_cmake_dir})

# The .pc file finds the prefix from its own place, so that a staged or moved
# install stays usable.
if(IS_ABSOLUTE "${_sdk_pc_dir}")
  set(TAVIX_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH _up /prefix/${_sdk_pc_dir} /prefix)
  string(REGEX REPLACE "/$" "" _up "${_up}")
  set(TAVIX_PC_PREFIX "\${pcfiledir}/${_up}")
endif()
foreach(kind LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${kind}}")
    set(TAVIX_PC_${kind} "${CMAKE_INSTALL_${kind}}")
  else()
    set(TAVIX_PC_${kind} "\${prefix}/${CMAKE_INSTALL_${kind}}")
  endif()
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/cmake/TavixSDK.pc.in ${PROJECT_BINARY_DIR}/TavixSDK.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/TavixSDK.pc DESTINATION ${_sdk_pc_dir})
