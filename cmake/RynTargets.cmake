# Helpers shared by every folder: static libraries from a glob, test executables per folder.
include(GoogleTest)

# A static library of every .cpp matching the patterns; an interface library while a folder
# holds headers only.
function(ryn_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;EXCLUDE;INCLUDE;LINK;PCH" ${ARGN})
  set(files "")
  foreach(pattern IN LISTS ARG_SOURCES)
    file(GLOB found CONFIGURE_DEPENDS ${pattern})
    list(APPEND files ${found})
  endforeach()
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER files EXCLUDE REGEX "${pattern}")
  endforeach()
  if(NOT files)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${ARG_INCLUDE})
    target_link_libraries(${name} INTERFACE ${ARG_LINK})
    return()
  endif()
  add_library(${name} STATIC ${files})
  target_include_directories(${name} PUBLIC ${ARG_INCLUDE})
  target_link_libraries(${name} PUBLIC ${ARG_LINK})
  if(ARG_PCH)
    target_precompile_headers(${name} PRIVATE ${ARG_PCH})
  endif()
endfunction()

# One GoogleTest executable from the test_*.cpp files of a folder; nothing when there are none.
function(ryn_add_test_suite name)
  cmake_parse_arguments(ARG "" "" "SOURCES;EXCLUDE;LINK;LABELS;PCH;MAIN" ${ARGN})
  set(files "")
  foreach(pattern IN LISTS ARG_SOURCES)
    file(GLOB found CONFIGURE_DEPENDS ${pattern})
    list(APPEND files ${found})
  endforeach()
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER files EXCLUDE REGEX "${pattern}")
  endforeach()
  if(NOT files)
    return()
  endif()
  if(NOT ARG_MAIN)
    set(ARG_MAIN GTest::gtest_main)
  endif()
  add_executable(${name} ${files})
  target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gmock ${ARG_MAIN})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  if(ARG_PCH)
    target_precompile_headers(${name} PRIVATE ${ARG_PCH})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES LABELS "${ARG_LABELS}")
endfunction()

# Toolkit and standard headers precompiled in every headless target.
set(RYN_PCH_BASE <wx/string.h> <wx/arrstr.h> <string> <vector> <memory> <atomic> <mutex> <sstream>
    <functional> <algorithm> <cstdint> <stdexcept> <map> <unordered_map>)

# Toolkit headers precompiled in every target that opens windows.
set(RYN_PCH_GUI ${RYN_PCH_BASE} <wx/wx.h>)
