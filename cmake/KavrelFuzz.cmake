# kavrel_add_fuzz_target(<name> SOURCES ... LIBS ...)
# A fuzz target defines LLVMFuzzerTestOneInput (and may define KavrelFuzzSeeds to hand
# over valid inputs). Normal builds link it with a fixed-seed mutation driver and
# register a short smoke run with CTest; KAVREL_FUZZ=ON (clang) links libFuzzer for
# long runs: build/<dir>/bin/fuzz_<name> CORPUS_DIR -max_total_time=600, where an empty or
# missing CORPUS_DIR first gets the target's seed inputs.

# libFuzzer builds: the libraries that the targets exercise carry coverage too (the targets
# link libFuzzer itself with -fsanitize=fuzzer).
if(KAVREL_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

function(kavrel_add_fuzz_target name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  if(KAVREL_FUZZ)
    add_executable(fuzz_${name} ${F_SOURCES} ${PROJECT_SOURCE_DIR}/tests/fuzz/fuzz_seed_corpus.cpp)
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(fuzz_${name} PRIVATE ${F_LIBS})
    if(BUILD_TESTING AND KAVREL_LONG_TESTS)
      # Ten minutes of libFuzzer from a corpus kept in the build tree, started from the
      # target's seeds.
      set(scratch ${CMAKE_BINARY_DIR}/test-scratch/fuzz_${name})
      file(MAKE_DIRECTORY ${scratch}/cwd ${scratch}/corpus)
      add_test(NAME fuzz_long_${name} COMMAND fuzz_${name} ${scratch}/corpus -max_total_time=600
               -rss_limit_mb=4096 WORKING_DIRECTORY ${scratch}/cwd)
      set_tests_properties(fuzz_long_${name} PROPERTIES TIMEOUT 900 ENVIRONMENT
        "KAVREL_HEADLESS=1;KAVREL_SYSTEM_DIR=${scratch}/system;XDG_CONFIG_HOME=${scratch}/config;XDG_STATE_HOME=${scratch}/state")
    endif()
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
