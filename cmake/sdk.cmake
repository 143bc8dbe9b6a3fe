# Assembles the shared library TavixSDK from the frame, regions, calculators
# and api folders, with the measurement core linked in. Tests link the same
# objects through the static twin, which sees the internal symbols too.
file(GLOB _sdk_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/frame/*.cpp
  ${PROJECT_SOURCE_DIR}/regions/*.cpp
  ${PROJECT_SOURCE_DIR}/calculators/*.cpp
  ${PROJECT_SOURCE_DIR}/api/*.cpp)

add_library(tavix_sdk_objects OBJECT ${_sdk_sources})
target_include_directories(tavix_sdk_objects PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/api)
set_target_properties(tavix_sdk_objects PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
if(TARGET tavix_algorithm)
  target_link_libraries(tavix_sdk_objects PUBLIC tavix_algorithm)
endif()

add_library(tavix_sdk_static STATIC $<TARGET_OBJECTS:tavix_sdk_objects>)
target_link_libraries(tavix_sdk_static PUBLIC tavix_sdk_objects)

add_library(TavixSDK SHARED $<TARGET_OBJECTS:tavix_sdk_objects>)
set_target_properties(TavixSDK PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_include_directories(TavixSDK PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/api>)
if(TARGET tavix_algorithm)
  target_link_libraries(TavixSDK PRIVATE tavix_algorithm)
endif()
