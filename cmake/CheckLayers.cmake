# The layering rule, read from the sources themselves: a unit includes its
# own layer folder and the ones below it, never one above, and two folders of
# one layer never include each other. Portable folders include no Windows
# header. Run with -DSOURCE_DIR=<root>; fails listing every wrong arrow.
#
# Layers, top to bottom (a smaller rank is higher).
set(PLG_LAYER_RANKS
  com=0
  tools=1
  platform/win32=2 platform/posix=2
  planning=3 translations=3
  install=4
  browse=5
  bindings=6
  ui=7
  run=8
  definitions=9
  core=10
  platform=11
  base=12)
# The portable layers, where no Windows header may appear.
set(PLG_PORTABLE_FROM_RANK 3)
set(PLG_WINDOWS_HEADERS "windows|winsock2|winhttp|wininet|winuser|wingdi|winbase|commctrl|commdlg|shlobj|shellapi|shlwapi|objbase|ole2|oleauto|olectl|unknwn|xmllite|msxml[0-9]*|uxtheme|tchar|wincrypt")

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckLayers.cmake needs -DSOURCE_DIR=<source root>")
endif()

# The layer folder of a path relative to the root ("" outside the layers).
function(plg_folder_of path out_folder out_rank)
  set(folder "")
  set(rank "")
  foreach(entry IN LISTS PLG_LAYER_RANKS)
    string(REPLACE "=" ";" pair "${entry}")
    list(GET pair 0 name)
    list(GET pair 1 r)
    string(LENGTH "${name}/" n)
    string(SUBSTRING "${path}" 0 ${n} head)
    # The longest matching folder wins (platform/win32 before platform).
    if(head STREQUAL "${name}/")
      string(LENGTH "${folder}" current)
      string(LENGTH "${name}" candidate)
      if(candidate GREATER current)
        set(folder "${name}")
        set(rank "${r}")
      endif()
    endif()
  endforeach()
  set(${out_folder} "${folder}" PARENT_SCOPE)
  set(${out_rank} "${rank}" PARENT_SCOPE)
endfunction()

# Only the source folders: build trees hold Wine prefixes whose drive links
# reach the whole file system.
cmake_policy(SET CMP0009 NEW)
set(globs)
foreach(top com tools platform planning translations install browse bindings ui run definitions core base tests)
  list(APPEND globs ${SOURCE_DIR}/${top}/*.h ${SOURCE_DIR}/${top}/*.cpp)
endforeach()
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${globs})

set(faults "")
set(checked 0)
foreach(source IN LISTS sources)
  plg_folder_of("${source}" from from_rank)
  string(REGEX MATCH "^tests/[a-z0-9_]+" test_tree "${source}")
  if(from STREQUAL "" AND test_tree STREQUAL "")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS lines)
    math(EXPR checked "${checked} + 1")
    if(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
      set(header "${CMAKE_MATCH_1}")
      string(TOLOWER "${header}" lower)
      if(NOT from STREQUAL "" AND from_rank GREATER_EQUAL PLG_PORTABLE_FROM_RANK
         AND lower MATCHES "^(${PLG_WINDOWS_HEADERS})\\.h$")
        string(APPEND faults "\n  ${source}: portable code includes the Windows header <${header}>")
      endif()
      continue()
    endif()
    if(NOT line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(target "${CMAKE_MATCH_1}")
    # Test trees: shared fixtures live in tests/support and tests/win32/support;
    # a test file is never included, and the Linux tree never reaches Windows code.
    if(target MATCHES "^tests/unit/")
      string(APPEND faults "\n  ${source}: includes the test file ${target} (shared fixtures belong in tests/support)")
      continue()
    endif()
    if(NOT test_tree STREQUAL "")
      if(NOT test_tree STREQUAL "tests/win32" AND target MATCHES "^(com/|platform/win32/|tests/win32/)")
        string(APPEND faults "\n  ${source}: a Linux test includes the Windows part ${target}")
      endif()
      continue()
    endif()
    plg_folder_of("${target}" to to_rank)
    if(to STREQUAL "")
      if(target MATCHES "^tests/")
        string(APPEND faults "\n  ${source}: product code includes the test file ${target}")
      endif()
      continue()
    endif()
    if(to STREQUAL from)
      continue()
    endif()
    if(to_rank LESS_EQUAL from_rank)
      string(APPEND faults "\n  ${source}: ${from}/ (layer ${from_rank}) may not include ${target} (${to}/, layer ${to_rank})")
    endif()
  endforeach()
endforeach()

if(NOT faults STREQUAL "")
  message(FATAL_ERROR "Include arrows against the layers:${faults}")
endif()
message(STATUS "Layering: ${checked} includes checked, none against the layers")
