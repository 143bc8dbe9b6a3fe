# How this project is compiled. Results must be reproducible to the bit in
# every build type: no contraction of a multiply and an add into one fused
# instruction, and none of the options that let the compiler reorder or
# approximate floating-point arithmetic.

# Without a build type the compiler would run unoptimised; the default is the
# optimisation level at which the project's figures are taken (-O2).
get_property(_tavix_multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
if(PROJECT_IS_TOP_LEVEL AND NOT _tavix_multi_config AND NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Debug, Release, RelWithDebInfo or MinSizeRel" FORCE)
endif()

set(TAVIX_REPRODUCIBLE_FLAGS -ffp-contract=off)
set(TAVIX_WARNING_FLAGS -Wall -Wextra)
set(_tavix_unsafe_math_regex
  "(^|[ ;])(-ffast-math|-Ofast|-funsafe-math-optimizations|-fassociative-math|-freciprocal-math|-ffinite-math-only|-ffp-contract=fast)([ ;]|$)")

function(_tavix_refuse_unsafe_math where flags)
  if("${flags}" MATCHES "${_tavix_unsafe_math_regex}")
    message(FATAL_ERROR "${CMAKE_MATCH_2} in ${where}: the measurements must be reproducible to the bit; "
                        "remove it (see cmake/build_flags.cmake).")
  endif()
endfunction()

# The flags the user or the environment (CXXFLAGS) gave for this build.
_tavix_refuse_unsafe_math(CMAKE_CXX_FLAGS "${CMAKE_CXX_FLAGS}")
if(_tavix_multi_config)
  set(_tavix_configs ${CMAKE_CONFIGURATION_TYPES})
else()
  set(_tavix_configs ${CMAKE_BUILD_TYPE})
endif()
foreach(_cfg ${_tavix_configs})
  string(TOUPPER "${_cfg}" _cfg)
  _tavix_refuse_unsafe_math(CMAKE_CXX_FLAGS_${_cfg} "${CMAKE_CXX_FLAGS_${_cfg}}")
endforeach()

# The sanitizers instrument every unit of the project, so they stay
# directory-wide; they are never combined.
if(TAVIX_SANITIZE AND TAVIX_SANITIZE_THREAD)
  message(FATAL_ERROR "TAVIX_SANITIZE and TAVIX_SANITIZE_THREAD cannot be combined; use two build directories.")
endif()
if(TAVIX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
if(TAVIX_SANITIZE_THREAD)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=thread)
endif()

function(_tavix_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _tavix_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Puts the reproducibility flags and the warnings on every target that
# compiles code below `dir` (so that a folder's own CMakeLists needs nothing),
# after refusing unsafe math in the directories' and targets' own options.
function(tavix_apply_build_flags dir)
  _tavix_collect_targets(${dir} targets)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    get_target_property(source_dir ${t} SOURCE_DIR)
    get_property(dir_options DIRECTORY ${source_dir} PROPERTY COMPILE_OPTIONS)
    set(options "${dir_options}")
    foreach(prop COMPILE_OPTIONS INTERFACE_COMPILE_OPTIONS)
      get_target_property(more ${t} ${prop})
      if(more)
        list(APPEND options ${more})
      endif()
    endforeach()
    _tavix_refuse_unsafe_math("the compile options of ${t}" "${options}")
    if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT type STREQUAL "UTILITY")
      target_compile_options(${t} PRIVATE ${TAVIX_REPRODUCIBLE_FLAGS} ${TAVIX_WARNING_FLAGS})
    endif()
  endforeach()
endfunction()
