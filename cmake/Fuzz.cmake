# Fuzz targets: every tests/fuzz/fuzz_<name>.cpp becomes the libFuzzer program
# fuzz_<name>, with its seed corpus in tests/fuzz/corpus/<name>/.
#
# Each also gets a short CTest run (PLG_FUZZ_SECONDS) that starts from the
# seeds and writes what it finds new into the build tree, so the corpus in
# the source tree never grows by itself. A long run by hand:
#   build/fuzz/fuzz_<name> -max_total_time=600 build/fuzz/corpus/<name> tests/fuzz/corpus/<name>
set(PLG_FUZZ_SECONDS 4 CACHE STRING "Seconds each fuzz target runs under CTest")

file(GLOB_RECURSE PLG_FUZZ_TARGETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_*.cpp)
foreach(source IN LISTS PLG_FUZZ_TARGETS)
  get_filename_component(target ${source} NAME_WE)
  string(REGEX REPLACE "^fuzz_" "" name ${target})
  add_executable(${target} ${source})
  target_link_libraries(${target} PRIVATE ${PLG_LAYERS} plg_tools plg_test_support plg_posix Threads::Threads)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)

  set(seeds ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${name})
  set(found ${CMAKE_BINARY_DIR}/corpus/${name})
  file(MAKE_DIRECTORY ${found})
  set(dirs ${found})
  if(IS_DIRECTORY ${seeds})
    list(APPEND dirs ${seeds})
  endif()
  add_test(NAME ${target}_smoke
    COMMAND ${target} -max_total_time=${PLG_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048
            -print_final_stats=1 ${dirs})
  set_tests_properties(${target}_smoke PROPERTIES TIMEOUT 120
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endforeach()
