# kavrel_add_gtest(<name> SOURCES ... LIBS ...)
# A GoogleTest program registered with CTest, test by test. Every test runs
# headless, in a working folder of its own, with its own system and settings
# folders under the build tree.
find_package(GTest REQUIRED)
include(GoogleTest)

function(kavrel_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  set(scratch ${CMAKE_BINARY_DIR}/test-scratch/${name})
  # Tests start in a folder of their own, so files written beside the current
  # directory (the engine's log files) stay out of the build tree.
  file(MAKE_DIRECTORY ${scratch}/cwd)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${scratch}/cwd
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT
      "KAVREL_HEADLESS=1;KAVREL_TEST_SCRATCH=${scratch};KAVREL_SYSTEM_DIR=${scratch}/system;XDG_CONFIG_HOME=${scratch}/config;XDG_STATE_HOME=${scratch}/state;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()
