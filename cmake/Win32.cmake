# 32-bit Windows build: the plug-in DLL, GoogleTest for Windows, the Windows
# test host and the tests that run under Wine.

set(PLG_WIN32_DEFINITIONS UNICODE _UNICODE NOMINMAX)
# Resource scripts (the test executables that carry icons) go through windres.
enable_language(RC)
set(PLG_WIN32_SYSTEM_LIBS ole32 oleaut32 uuid user32 gdi32 shell32 advapi32 comctl32 uxtheme winhttp crypt32)
# Everything the DLL and the test programs need comes with them: no
# libgcc, libstdc++ or winpthread DLL next to the plug-in.
set(PLG_WIN32_STATIC_LINK -static -static-libgcc -static-libstdc++)

target_compile_definitions(plg_options INTERFACE ${PLG_WIN32_DEFINITIONS})
# GCC 12 reports false -Wrestrict overlaps inside its own std::string code
# when optimising for i686 (GCC bug 105329); every other warning stays an error.
target_compile_options(plg_options INTERFACE -Wno-restrict)

# ---- the Windows shell of the plug-in (everything but the DLL entry points) ----
file(GLOB_RECURSE PLG_COM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/com/*.cpp)
list(REMOVE_ITEM PLG_COM_SOURCES ${CMAKE_SOURCE_DIR}/com/plgComServer.cpp)
file(GLOB_RECURSE PLG_WIN32_PLATFORM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/win32/*.cpp)
add_library(plg_win32 OBJECT ${PLG_COM_SOURCES} ${PLG_WIN32_PLATFORM_SOURCES})
target_link_libraries(plg_win32 PUBLIC ${PLG_LAYERS} ${PLG_WIN32_SYSTEM_LIBS})

# The same objects as an archive, for programs that take only what they use
# (the demo host and the Wine tests, which load the DLL for the rest).
add_library(plg_win32_archive STATIC)
target_link_libraries(plg_win32_archive PUBLIC plg_win32 ${PLG_LAYERS} ${PLG_WIN32_SYSTEM_LIBS})

# ---- the plug-in DLL ----
add_library(PlugVorlenPlanPrace SHARED
  ${CMAKE_SOURCE_DIR}/com/plgComServer.cpp
  ${CMAKE_SOURCE_DIR}/com/PlugVorlenPlanPrace.def)
set_target_properties(PlugVorlenPlanPrace PROPERTIES
  PREFIX ""
  OUTPUT_NAME PlugVorlenPlanPrace
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
# Every object goes in, also units that only register themselves at load time.
target_link_libraries(PlugVorlenPlanPrace PRIVATE plg_win32 ${PLG_LAYERS} ${PLG_WIN32_SYSTEM_LIBS})
target_link_options(PlugVorlenPlanPrace PRIVATE ${PLG_WIN32_STATIC_LINK})

# ---- demo host: loads the DLL and prints what the host learns from it ----
add_executable(plg_demo_host ${CMAKE_SOURCE_DIR}/tests/win32/demo_host.cpp)
target_link_libraries(plg_demo_host PRIVATE plg_win32_archive)
target_link_options(plg_demo_host PRIVATE ${PLG_WIN32_STATIC_LINK})
add_dependencies(plg_demo_host PlugVorlenPlanPrace)

# ---- GoogleTest for Windows, from Debian's googletest sources ----
set(PLG_GTEST_ROOT /usr/src/googletest CACHE PATH "GoogleTest and GoogleMock sources")
add_library(plg_win32_gtest STATIC
  ${PLG_GTEST_ROOT}/googletest/src/gtest-all.cc
  ${PLG_GTEST_ROOT}/googlemock/src/gmock-all.cc
  ${PLG_GTEST_ROOT}/googletest/src/gtest_main.cc)
target_include_directories(plg_win32_gtest SYSTEM PUBLIC
  ${PLG_GTEST_ROOT}/googletest/include ${PLG_GTEST_ROOT}/googlemock/include)
target_include_directories(plg_win32_gtest PRIVATE ${PLG_GTEST_ROOT}/googletest ${PLG_GTEST_ROOT}/googlemock)
# Not our code: built as it comes, without our warning flags.
set_target_properties(plg_win32_gtest PROPERTIES COMPILE_OPTIONS "-w")

# ---- test support for Windows ----
file(GLOB_RECURSE PLG_WIN32_FAKE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
file(GLOB_RECURSE PLG_WIN32_TESTHOST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win32/support/*.cpp)
add_library(plg_win32_testhost STATIC ${PLG_WIN32_FAKE_SOURCES} ${PLG_WIN32_TESTHOST_SOURCES}
            $<TARGET_OBJECTS:plg_tools>)
target_link_libraries(plg_win32_testhost PUBLIC plg_win32_archive plg_win32_gtest)

# ---- Wine ----
# The one Wine prefix, made once by the fixture below (run-main.sh's demo host
# uses it too). Tests run in cheap copies of it: the tests without windows
# share one, each test with windows has its own.
set(PLG_WINE_TEMPLATE ${CMAKE_BINARY_DIR}/wineprefix)
set(PLG_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix-tests)
# No Mono or Gecko installers when the prefix is created.
set(PLG_WINE_ENVIRONMENT
  WINEDEBUG=-all
  "WINEDLLOVERRIDES=mscoree,mshtml=")
find_package(Python3 COMPONENTS Interpreter)
find_program(PLG_WINESERVER wineserver REQUIRED)
find_program(PLG_XVFB Xvfb)
find_program(PLG_OPENBOX openbox)
set(PLG_WINE_TEST_RUNNER sh ${CMAKE_SOURCE_DIR}/cmake/wine-test.sh --wine ${PLG_WINE} ${PLG_WINESERVER})

# Boots the prefix (the first time takes a while) and makes the shared copy
# before any Wine test starts.
add_test(NAME wineprefix_setup
  COMMAND ${PLG_WINE_TEST_RUNNER} --boot ${PLG_WINE_TEMPLATE} --copy-of ${PLG_WINE_TEMPLATE})
set_tests_properties(wineprefix_setup PROPERTIES
  ENVIRONMENT "${PLG_WINE_ENVIRONMENT};WINEPREFIX=${PLG_WINEPREFIX}"
  FIXTURES_SETUP wineprefix
  TIMEOUT 300)

# plg_add_wine_test(NAME <name> SOURCES <files...> [NEEDS_DISPLAY]
#                   [LIBRARIES <targets...>] [ENVIRONMENT <VAR=value...>] [DEPENDS <targets...>]
#                   [WRAPPER <command...>])
#
# Builds the i686 GoogleTest program <name> from SOURCES, linked with
# plg_win32_gtest (gtest, gtest_main, gmock) and plg_win32_testhost (the COM
# test host, FakeHelios/FakeServices, the plug-in's COM layer), plus LIBRARIES.
# Registers it with CTest, run through Wine (cmake/wine-test.sh) with
# WINEDEBUG=-all. Without NEEDS_DISPLAY it runs in the shared prefix with no
# display. A test with windows (NEEDS_DISPLAY) needs the display its Wine
# server was started with: it gets a copy of the prefix of its own
# (<name>.wineprefix in its build folder, kept after a failure) and a virtual
# display of its own with a window manager, so tests that run at the same time
# never see each other's windows or input. The test finds the built plug-in
# DLL through the environment variable PLG_PLUGIN_DLL (a Unix path;
# plg::wintest::PluginDllPath() gives it as a Windows path). ENVIRONMENT adds
# variables; DEPENDS adds build dependencies (e.g. DLLs the test loads).
# WRAPPER runs the Wine command line through a program of the build machine
# (a server the test talks to).
function(plg_add_wine_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "NEEDS_DISPLAY" "NAME" "SOURCES;LIBRARIES;ENVIRONMENT;DEPENDS;WRAPPER")
  if(NOT arg_NAME OR NOT arg_SOURCES)
    message(FATAL_ERROR "plg_add_wine_test needs NAME and SOURCES")
  endif()
  add_executable(${arg_NAME} ${arg_SOURCES})
  target_link_libraries(${arg_NAME} PRIVATE plg_win32_testhost plg_win32_gtest ${arg_LIBRARIES})
  target_link_options(${arg_NAME} PRIVATE ${PLG_WIN32_STATIC_LINK})
  add_dependencies(${arg_NAME} PlugVorlenPlanPrace ${arg_DEPENDS})

  set(command "${PLG_WINE}" "$<TARGET_FILE:${arg_NAME}>")
  if(arg_WRAPPER)
    set(command ${arg_WRAPPER} ${command})
  endif()
  set(environment ${PLG_WINE_ENVIRONMENT} "PLG_PLUGIN_DLL=$<TARGET_FILE:PlugVorlenPlanPrace>" ${arg_ENVIRONMENT})
  if(arg_NEEDS_DISPLAY)
    if(PLG_XVFB AND PLG_OPENBOX)
      set(command ${PLG_WINE_TEST_RUNNER} --copy-of ${PLG_WINE_TEMPLATE} --display ${PLG_XVFB} ${PLG_OPENBOX}
          -- ${command})
    else()
      # Building needs neither (run-main.sh installs without them); the test says what it lacks.
      set(command sh -c "echo '${arg_NAME} needs Xvfb and openbox: scripts/setup-debian.sh tests' >&2; exit 1")
    endif()
    list(APPEND environment WINEPREFIX=${CMAKE_CURRENT_BINARY_DIR}/${arg_NAME}.wineprefix)
  else()
    set(command ${PLG_WINE_TEST_RUNNER} -- ${command})
    list(APPEND environment WINEPREFIX=${PLG_WINEPREFIX} DISPLAY=)
  endif()
  add_test(NAME ${arg_NAME} COMMAND ${command})
  set_tests_properties(${arg_NAME} PROPERTIES
    ENVIRONMENT "${environment}"
    FIXTURES_REQUIRED wineprefix
    TIMEOUT 300)
endfunction()

# Each folder under tests/win32 (at any depth) with a CMakeLists.txt adds its
# own Wine tests; a test source in a folder without one is an error, not a
# test that silently never runs.
file(GLOB_RECURSE PLG_WIN32_TEST_LISTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win32/*/CMakeLists.txt)
foreach(list IN LISTS PLG_WIN32_TEST_LISTS)
  get_filename_component(dir ${list} DIRECTORY)
  add_subdirectory(${dir})
endforeach()
file(GLOB_RECURSE PLG_WIN32_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win32/*/test_*.cpp)
foreach(source IN LISTS PLG_WIN32_TEST_SOURCES)
  get_filename_component(dir ${source} DIRECTORY)
  if(NOT EXISTS ${dir}/CMakeLists.txt)
    message(FATAL_ERROR "${source}: its folder has no CMakeLists.txt, so the test would never run")
  endif()
endforeach()
