# One library target per source folder. A module names the modules it may use;
# tools/check_layers.py (run by ctest) fails when a source includes anything else.

function(crash_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wnull-dereference -Werror
    -ffp-contract=off)
endfunction()

# crash_module(<name> <folder relative to src/> [DEPS <targets>...] [LIBS <external>...])
function(crash_module name folder)
  cmake_parse_arguments(ARG "" "" "DEPS;LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       "${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_LIBS})
    crash_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_LIBS})
  endif()
  string(REPLACE ";" "," deps_text "${ARG_DEPS}")
  set_property(GLOBAL APPEND PROPERTY CRASH_MODULES "${name}=${folder}=${deps_text}")
endfunction()

# crash_test(<name> SOURCES <files> DEPS <targets> [LABELS <labels>])
# The label "threads" marks the tests that run threads beside the frame (the store's sync
# thread, the window's sprite worker): the ThreadSanitizer pass (preset tsan) builds the
# target thread_tests and runs those.
function(crash_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
  crash_warnings(${name})
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${ARG_LABELS}")
  # `cmake --build ... --target thread_tests` builds what the ThreadSanitizer pass runs.
  if("threads" IN_LIST ARG_LABELS)
    if(NOT TARGET thread_tests)
      add_custom_target(thread_tests)
    endif()
    add_dependencies(thread_tests ${name})
  endif()
endfunction()
