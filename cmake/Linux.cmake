# Native build: the portable core, its test support and the unit tests.
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)

file(GLOB_RECURSE PLG_POSIX_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/posix/*.cpp)
add_library(plg_posix OBJECT ${PLG_POSIX_SOURCES})
# HTTP, XML and base64 of the Linux build come from Debian's well-kept libraries.
find_package(CURL REQUIRED)
find_package(LibXml2 REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
target_link_libraries(plg_posix PUBLIC plg_platform plg_base CURL::libcurl LibXml2::LibXml2 OpenSSL::Crypto)

file(GLOB_RECURSE PLG_TEST_SUPPORT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
add_library(plg_test_support OBJECT ${PLG_TEST_SUPPORT_SOURCES})
target_link_libraries(plg_test_support PUBLIC plg_options GTest::gtest GTest::gmock)
# The test translation portal runs with the system's Python 3.
target_compile_definitions(plg_test_support PRIVATE
  PLG_PYTHON3="${Python3_EXECUTABLE}"
  PLG_TEST_PORTAL_SCRIPT="${CMAKE_SOURCE_DIR}/tests/support/preklady_portal.py")

if(PLG_FUZZ)
  include(${CMAKE_SOURCE_DIR}/cmake/Fuzz.cmake)
  return()
endif()

# Every test under tests/unit, whatever its subfolder.
file(GLOB_RECURSE PLG_UNIT_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/unit/*.cpp)
add_executable(plg_unit_tests ${PLG_UNIT_TESTS})
target_link_libraries(plg_unit_tests PRIVATE ${PLG_LAYERS} plg_tools plg_test_support plg_posix
                      GTest::gtest_main GTest::gmock Threads::Threads)
# Unit tests that drive a fuzz target start from its seed answers.
target_compile_definitions(plg_unit_tests PRIVATE
  PLG_SOAP_READER_CORPUS="${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/soap_reader"
  PLG_KATALOG_SNIMEK_CORPUS="${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/katalog_snimek"
  # What a test leaves to be looked at (a report to open in a browser).
  PLG_BUILD_DIR="${CMAKE_BINARY_DIR}")
include(GoogleTest)
gtest_discover_tests(plg_unit_tests DISCOVERY_TIMEOUT 60)

find_package(benchmark QUIET)
file(GLOB_RECURSE PLG_BENCHMARKS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/bench/*.cpp)
if(benchmark_FOUND AND PLG_BENCHMARKS)
  add_executable(plg_benchmarks ${PLG_BENCHMARKS})
  target_link_libraries(plg_benchmarks PRIVATE ${PLG_LAYERS} plg_tools plg_test_support plg_posix
                        benchmark::benchmark benchmark::benchmark_main)
endif()

# The installation script of a fresh database, printed by the real installer
# run against the simulated server of tools/ (no GoogleTest in it).
add_executable(plg_instalacni_skript ${CMAKE_SOURCE_DIR}/tools/linux/plg_instalacni_skript.cpp)
target_link_libraries(plg_instalacni_skript PRIVATE ${PLG_LAYERS} plg_tools plg_posix Threads::Threads)
add_test(NAME plg_instalacni_skript COMMAND plg_instalacni_skript ${CMAKE_BINARY_DIR}/instalace_nova_databaze.sql)
# Its second mode over the seed snapshot of an installed database, its
# snapshot queries, and a bad snapshot, which must end with an error.
add_test(NAME plg_instalacni_skript_snimek
  COMMAND plg_instalacni_skript --snapshot ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/katalog_snimek/nainstalovano
          ${CMAKE_BINARY_DIR}/instalace_ze_snimku.sql)
add_test(NAME plg_instalacni_skript_dotazy
  COMMAND plg_instalacni_skript --snapshot-queries ${CMAKE_BINARY_DIR}/dotazy_snimku.sql)
add_test(NAME plg_instalacni_skript_spatny_snimek
  COMMAND plg_instalacni_skript --snapshot ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/katalog_snimek/liche_hex)
set_tests_properties(plg_instalacni_skript_spatny_snimek PROPERTIES WILL_FAIL TRUE)
# The deployment report and the drift check over the sample snapshot of an
# older installed database; the check answers 0 (matches), 1 (differs) or 2
# (the snapshot cannot be read).
add_test(NAME plg_instalacni_skript_zprava
  COMMAND plg_instalacni_skript --snapshot ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/katalog_snimek/starsi_verze
          --report ${CMAKE_BINARY_DIR}/zprava_nasazeni.html ${CMAKE_BINARY_DIR}/instalace_starsi_verze.sql)
foreach(pripad IN ITEMS "nainstalovano;0" "starsi_verze;1" "liche_hex;2")
  list(GET pripad 0 snimek)
  list(GET pripad 1 stav)
  add_test(NAME plg_instalacni_skript_kontrola_${snimek}
    COMMAND sh -c "\"$0\" --check \"$1\"; test $? -eq ${stav}"
            $<TARGET_FILE:plg_instalacni_skript> ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/katalog_snimek/${snimek})
endforeach()
