# kavrel_add_gtest(<name> SOURCES ... LIBS ... [PREFIX p])
# A GoogleTest program registered with CTest, test by test (named "<p><suite>.<test>").
# kavrel_add_program_test(<name> COMMAND ... [FIXTURES_SETUP f] [FIXTURES_REQUIRED f])
# One run of a program registered with CTest.
# Either way every test runs headless, in a working folder of its own, with its own system
# and settings folders under the build tree: build/test-scratch/<name>.
find_package(GTest REQUIRED)
include(GoogleTest)

# The environment of a test whose scratch folder is `scratch`, into `out`.
function(kavrel_test_environment out scratch)
  set(${out}
      "KAVREL_HEADLESS=1;KAVREL_TEST_SCRATCH=${scratch};KAVREL_SYSTEM_DIR=${scratch}/system;XDG_CONFIG_HOME=${scratch}/config;XDG_STATE_HOME=${scratch}/state;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
      PARENT_SCOPE)
endfunction()

function(kavrel_add_gtest name)
  cmake_parse_arguments(T "" "PREFIX" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  set(scratch ${CMAKE_BINARY_DIR}/test-scratch/${name})
  # Tests start in a folder of their own, so files written beside the current
  # directory (the engine's log files) stay out of the build tree.
  file(MAKE_DIRECTORY ${scratch}/cwd)
  kavrel_test_environment(environment ${scratch})
  # The environment goes in through `cmake -E env` as the tests' launcher: discovered tests
  # write their properties out as separate arguments, which would split an ENVIRONMENT list.
  set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env ${environment})
  gtest_discover_tests(${name}
    TEST_PREFIX "${T_PREFIX}"
    WORKING_DIRECTORY ${scratch}/cwd
    DISCOVERY_TIMEOUT 60)
endfunction()

function(kavrel_add_program_test name)
  cmake_parse_arguments(T "" "FIXTURES_SETUP;FIXTURES_REQUIRED" "COMMAND" ${ARGN})
  set(scratch ${CMAKE_BINARY_DIR}/test-scratch/${name})
  file(MAKE_DIRECTORY ${scratch}/cwd)
  add_test(NAME ${name} COMMAND ${T_COMMAND} WORKING_DIRECTORY ${scratch}/cwd)
  kavrel_test_environment(environment ${scratch})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
  if(T_FIXTURES_SETUP)
    set_tests_properties(${name} PROPERTIES FIXTURES_SETUP ${T_FIXTURES_SETUP})
  endif()
  if(T_FIXTURES_REQUIRED)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${T_FIXTURES_REQUIRED})
  endif()
endfunction()
