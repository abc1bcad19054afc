# Native build: the portable core, its test support and the unit tests.
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)

file(GLOB PLG_POSIX_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/posix/*.cpp)
add_library(plg_posix STATIC ${PLG_POSIX_SOURCES})
target_link_libraries(plg_posix PUBLIC plg_portable)

file(GLOB PLG_TEST_SUPPORT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
add_library(plg_test_support STATIC ${PLG_TEST_SUPPORT_SOURCES})
target_link_libraries(plg_test_support PUBLIC plg_portable GTest::gtest)

file(GLOB PLG_UNIT_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/unit/*.cpp)
add_executable(plg_unit_tests ${PLG_UNIT_TESTS})
# Whole archive: units register their classes by name at static initialisation.
target_link_libraries(plg_unit_tests PRIVATE -Wl,--whole-archive plg_portable -Wl,--no-whole-archive plg_test_support plg_posix
                      GTest::gtest_main GTest::gmock Threads::Threads)
include(GoogleTest)
gtest_discover_tests(plg_unit_tests DISCOVERY_TIMEOUT 60)

find_package(benchmark QUIET)
file(GLOB PLG_BENCHMARKS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/bench/*.cpp)
if(benchmark_FOUND AND PLG_BENCHMARKS)
  add_executable(plg_benchmarks ${PLG_BENCHMARKS})
  target_link_libraries(plg_benchmarks PRIVATE plg_test_support plg_posix benchmark::benchmark benchmark::benchmark_main)
endif()
