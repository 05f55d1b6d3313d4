# mv_add_library(<target> [DEPS <targets>...] [PUBLIC_LIBS <libs>...]
#                [PCH <headers>...] [TEST_LIBS <libs>...] [TEST_SHARDS <n>])
#
# One static library per folder: every *.cpp directly in the folder is a
# source, tests/*.cpp form the test executable <target>_tests and bench/*.cpp
# the benchmark <target>_bench. TEST_SHARDS splits a long test program into n
# CTest entries, each running every n-th test, so that ctest -j runs them side
# by side and no entry nears the time limit. Sources are globbed so that adding a file
# never means touching a shared list.
#
# Libraries and their tests are unity builds (several source files a
# translation unit): most of a file's compile time goes to the headers it
# shares with its neighbours, so this cuts the build to about a third. File-
# local names must therefore be unique within a library; a file that cannot
# share a unit (system headers that define common names) sets the source
# property SKIP_UNITY_BUILD_INCLUSION.
#
# Fuzz targets (tests/fuzz/<name>.cpp, see tools/fuzz/fuzz_target.h) join the
# test binary, which replays their seed folders; the fuzz preset (MV_FUZZ)
# builds each as its own libFuzzer program fuzz_<name> and nothing else.
if(MV_FUZZ)
  # Another compiler's warnings must not stop a fuzzing build.
  set(MV_WARNINGS -Wall -Wextra)
else()
  # In a unity build a source file is included like a header, which makes
  # g++ take its own file-local types for a header's.
  set(MV_WARNINGS -Wall -Wextra -Werror -Wno-subobject-linkage)
endif()

# Extra options for the test programs' own sources. The sanitizer build sets
# -O0 here: assertions and fixtures need no optimiser, which halves their
# compile time there, while the libraries under test keep theirs.
set(MV_TEST_COMPILE_OPTIONS "" CACHE STRING "Extra compile options of the test programs' own sources")

# Eight files a unit keeps two cores busy on the smaller libraries while still
# reading the shared headers once per eight files. The presets take more (the
# release build sixteen, the sanitizer build thirty-two): a whole build keeps
# every core busy anyway, and larger units read the shared headers less often.
set(MV_UNITY_BATCH 8 CACHE STRING "Source files per unity-build unit")
# Test programs share their fixtures' heavy headers file after file; the
# sanitizer build, which compiles them unoptimised, takes more of them a unit.
set(MV_TEST_UNITY_BATCH ${MV_UNITY_BATCH} CACHE STRING "Test source files per unity-build unit")

function(mv_add_library target)
  cmake_parse_arguments(ARG "" "TEST_SHARDS" "DEPS;PUBLIC_LIBS;PRIVATE_LIBS;PCH;TEST_LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(NOT sources)
    message(FATAL_ERROR "${target}: no sources in ${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${MV_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS} ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  if(ARG_PCH)
    target_precompile_headers(${target} PRIVATE ${ARG_PCH})
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${MV_UNITY_BATCH})

  file(GLOB fuzzers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/*.cpp)
  if(MV_FUZZ)
    # The leak checker's suppressions of the test binary hold for its fuzz
    # programs too: both meet the same outside libraries.
    set(fuzz_suppressions "")
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/lsan_suppressions.cpp)
      set(fuzz_suppressions ${CMAKE_CURRENT_SOURCE_DIR}/tests/lsan_suppressions.cpp)
    endif()
    foreach(fuzzer IN LISTS fuzzers)
      get_filename_component(name ${fuzzer} NAME_WE)
      add_executable(fuzz_${name} ${fuzzer} ${fuzz_suppressions})
      target_compile_definitions(fuzz_${name} PRIVATE MV_FUZZ_LIBFUZZER
        MV_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
      target_compile_options(fuzz_${name} PRIVATE ${MV_WARNINGS})
      target_link_libraries(fuzz_${name} PRIVATE ${target} ${ARG_TEST_LIBS})
      target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    endforeach()
  endif()

  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(fuzzers AND tests AND BUILD_TESTING)
    list(APPEND tests ${fuzzers} ${PROJECT_SOURCE_DIR}/tools/fuzz/fuzz_replay.cpp)
  endif()
  if(tests AND BUILD_TESTING)
    add_executable(${target}_tests ${tests})
    target_compile_options(${target}_tests PRIVATE ${MV_WARNINGS} ${MV_TEST_COMPILE_OPTIONS})
    target_link_libraries(${target}_tests PRIVATE ${target} ${ARG_TEST_LIBS} GTest::gmock GTest::gtest_main)
    target_compile_definitions(${target}_tests PRIVATE
      MV_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
      MV_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}"
      MV_FUZZ_CORPUS_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz")
    set_target_properties(${target}_tests PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${MV_TEST_UNITY_BATCH})
    if(NOT ARG_TEST_SHARDS)
      set(ARG_TEST_SHARDS 1)
    endif()
    math(EXPR last_shard "${ARG_TEST_SHARDS} - 1")
    foreach(shard RANGE ${last_shard})
      if(ARG_TEST_SHARDS EQUAL 1)
        set(test_name ${target})
      else()
        set(test_name ${target}_${shard})
      endif()
      add_test(NAME ${test_name} COMMAND ${target}_tests --gtest_brief=1
               WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
      # A hung modal loop must fail the run, not stall it.
      set_tests_properties(${test_name} PROPERTIES TIMEOUT 300)
      if(ARG_TEST_SHARDS GREATER 1)
        set_tests_properties(${test_name} PROPERTIES
          ENVIRONMENT "GTEST_TOTAL_SHARDS=${ARG_TEST_SHARDS};GTEST_SHARD_INDEX=${shard}")
      endif()
    endforeach()
  endif()

  file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench/*.cpp)
  if(benches AND MV_BUILD_BENCH)
    add_executable(${target}_bench ${benches})
    target_compile_options(${target}_bench PRIVATE ${MV_WARNINGS})
    target_link_libraries(${target}_bench PRIVATE ${target} benchmark::benchmark benchmark::benchmark_main)
  endif()
endfunction()
