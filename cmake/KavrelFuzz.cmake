# kavrel_add_fuzz_target(<name> SOURCES ... LIBS ...)
# A fuzz target defines LLVMFuzzerTestOneInput (and may define KavrelFuzzSeeds to hand
# over valid inputs). Normal builds link it with a fixed-seed mutation driver and
# register a short smoke run with CTest; KAVREL_FUZZ=ON (clang) links libFuzzer for
# long runs: build/<dir>/bin/fuzz_<name> -max_total_time=600
function(kavrel_add_fuzz_target name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  if(KAVREL_FUZZ)
    add_executable(fuzz_${name} ${F_SOURCES})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(fuzz_${name} PRIVATE ${F_LIBS})
  else()
    add_executable(fuzz_${name} ${F_SOURCES} ${PROJECT_SOURCE_DIR}/tests/fuzz/fuzz_driver.cpp)
    target_link_libraries(fuzz_${name} PRIVATE ${F_LIBS})
    if(BUILD_TESTING)
      set(scratch ${CMAKE_BINARY_DIR}/test-scratch/fuzz_${name})
      file(MAKE_DIRECTORY ${scratch}/cwd)
      add_test(NAME fuzz_smoke_${name} COMMAND fuzz_${name} WORKING_DIRECTORY ${scratch}/cwd)
      set_tests_properties(fuzz_smoke_${name} PROPERTIES ENVIRONMENT
        "KAVREL_HEADLESS=1;KAVREL_SYSTEM_DIR=${scratch}/system;XDG_CONFIG_HOME=${scratch}/config;XDG_STATE_HOME=${scratch}/state;KAVREL_FUZZ_ITERATIONS=3000")
    endif()
  endif()
endfunction()
