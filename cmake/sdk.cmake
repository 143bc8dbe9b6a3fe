# Assembles the shared library TavixSDK from the frame, regions, calculators
# and api folders, with the measurement core linked in. Tests link the same
# objects through the static twin, which sees the internal symbols too.
include(GNUInstallDirs)

file(GLOB _sdk_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/frame/*.cpp
  ${PROJECT_SOURCE_DIR}/regions/*.cpp
  ${PROJECT_SOURCE_DIR}/calculators/*.cpp
  ${PROJECT_SOURCE_DIR}/api/*.cpp)

add_library(tavix_sdk_objects OBJECT ${_sdk_sources})
target_include_directories(tavix_sdk_objects PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/api)
set_target_properties(tavix_sdk_objects PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
# easylogging++ (Debian's libeasyloggingpp-dev) is compiled into the objects
# once (frame/Easylogging.cpp). Every unit that includes its header must see
# the same switches: no default log file, real locks, no CHECK macros.
target_compile_definitions(tavix_sdk_objects PUBLIC
  ELPP_THREAD_SAFE=1
  ELPP_NO_DEFAULT_LOG_FILE=1
  ELPP_NO_CHECK_MACROS=1)
find_package(Threads REQUIRED)
target_link_libraries(tavix_sdk_objects PUBLIC Threads::Threads)
if(TARGET tavix_algorithm)
  target_link_libraries(tavix_sdk_objects PUBLIC tavix_algorithm)
endif()

add_library(tavix_sdk_static STATIC $<TARGET_OBJECTS:tavix_sdk_objects>)
target_link_libraries(tavix_sdk_static PUBLIC tavix_sdk_objects)

add_library(TavixSDK SHARED $<TARGET_OBJECTS:tavix_sdk_objects>)
target_include_directories(TavixSDK PUBLIC
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/api>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/TavixSDK>)
target_link_libraries(TavixSDK PRIVATE Threads::Threads)
if(TARGET tavix_algorithm)
  target_link_libraries(TavixSDK PRIVATE tavix_algorithm)
endif()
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

# Install: the library and every public header of the interface.
file(GLOB _sdk_public_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/api/*.h)
install(TARGETS TavixSDK
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${_sdk_public_headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/TavixSDK)
