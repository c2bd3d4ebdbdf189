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

# A window test fails when the toolkit complained while it ran, whatever its exit code.
set(RYN_GUI_FAIL_PATTERN "Gtk-(CRITICAL|WARNING)")

# One GoogleTest executable from the test_*.cpp files of a folder; nothing when there are none.
# Test files compile in batches: file-local helpers need names that cannot collide.
# THREADS names the GoogleTest patterns of the tests that run the suite's code on several
# threads: they get the label `threads`, which the thread sanitizer lane runs (./test.sh --tsan);
# LABELS threads gives it to the whole suite. PCH base or gui reuses that kind's test header.

function(ryn_add_test_suite name)
  cmake_parse_arguments(ARG "" "" "SOURCES;EXCLUDE;LINK;LABELS;PCH;MAIN;THREADS" ${ARGN})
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
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 6)
  if(ARG_PCH)
    target_precompile_headers(${name} REUSE_FROM ryn_pch_test_${ARG_PCH})
  endif()
  set(properties ENVIRONMENT "RYN_TEST_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures")
  if("gui" IN_LIST ARG_LABELS)
    # Each window test process draws on an X server of its own: one of the pool ./test.sh
    # declares, or one it starts itself when CTest has no pool.
    list(APPEND properties RESOURCE_GROUPS displays:1 FAIL_REGULAR_EXPRESSION "${RYN_GUI_FAIL_PATTERN}")
  endif()
  set(discovery DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
  set(labelled ${properties})
  if(ARG_LABELS)
    list(APPEND labelled LABELS "${ARG_LABELS}")
  endif()
  if("threads" IN_LIST ARG_LABELS)
    set_property(GLOBAL APPEND PROPERTY RYN_THREADS_SUITES ${name})
  endif()
  if(NOT ARG_THREADS)
    gtest_discover_tests(${name} ${discovery} PROPERTIES ${labelled})
    return()
  endif()
  # Two discoveries split the suite, so that every test is listed once, with its labels.
  list(JOIN ARG_THREADS ":" threaded)
  gtest_discover_tests(${name} ${discovery} TEST_FILTER "-${threaded}" PROPERTIES ${labelled})
  gtest_discover_tests(${name} ${discovery} TEST_FILTER "${threaded}" TEST_LIST ${name}_THREADED_TESTS
                       PROPERTIES ${properties})
  # The discovery script splits every property value at `;`, so that a window test would get
  # `gui` alone: the list of labels is set by a script CTest reads after the discovery's.
  set(threadLabels ${ARG_LABELS} threads)
  set(relabel "${CMAKE_CURRENT_BINARY_DIR}/${name}_threads_labels.cmake")
  file(WRITE "${relabel}"
       "if(${name}_THREADED_TESTS)\n"
       "  set_tests_properties(\${${name}_THREADED_TESTS} PROPERTIES LABELS \"${threadLabels}\")\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${relabel}")
  set_property(GLOBAL APPEND PROPERTY RYN_THREADS_SUITES ${name})
endfunction()

# The executables that hold tests labelled `threads`, the thread sanitizer lane's build.
function(ryn_add_threads_tests_target)
  get_property(suites GLOBAL PROPERTY RYN_THREADS_SUITES)
  add_custom_target(threads_tests)
  add_dependencies(threads_tests ${suites})
endfunction()

# A window test that is no GoogleTest suite: COMMAND runs on an X server of its own
# (tests/support/on_test_display.sh), so it runs beside the others. PROPERTIES are added.
function(ryn_add_gui_test name)
  cmake_parse_arguments(ARG "" "" "COMMAND;PROPERTIES" ${ARGN})
  add_test(NAME ${name} COMMAND bash ${PROJECT_SOURCE_DIR}/tests/support/on_test_display.sh ${ARG_COMMAND})
  set_tests_properties(${name} PROPERTIES LABELS gui RESOURCE_GROUPS displays:1
                       FAIL_REGULAR_EXPRESSION "${RYN_GUI_FAIL_PATTERN}" ${ARG_PROPERTIES})
endfunction()

# Window tests of the current folder added with a plain add_test draw on the display the run
# started with: they take turns on it. Called once all tests of the folder are added.
function(ryn_serialise_shared_display_tests)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} LABELS labels)
    get_test_property(${test} RESOURCE_GROUPS groups)
    if("gui" IN_LIST labels AND NOT groups)
      set_property(TEST ${test} APPEND PROPERTY RESOURCE_LOCK shared_display)
    endif()
  endforeach()
endfunction()

# Toolkit and standard headers precompiled in every headless target.
set(RYN_PCH_BASE <wx/string.h> <wx/arrstr.h> <string> <vector> <memory> <atomic> <mutex> <sstream>
    <functional> <algorithm> <cstdint> <stdexcept> <map> <unordered_map>)

# Toolkit headers precompiled in every target that opens windows.
set(RYN_PCH_GUI ${RYN_PCH_BASE} <wx/wx.h>)

# Test targets add the test framework to their precompiled headers.
set(RYN_PCH_TEST <gtest/gtest.h> <gmock/gmock.h> <filesystem> <fstream> <thread> <chrono>)

# The headless precompiled header is built once and reused by every headless area. The empty
# source is written only once, so a new configure leaves the target up to date.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/ryn_pch_base.cpp CONTENT "")
add_library(ryn_pch_base STATIC ${CMAKE_BINARY_DIR}/ryn_pch_base.cpp)
target_link_libraries(ryn_pch_base PUBLIC wx::base)
target_precompile_headers(ryn_pch_base PRIVATE ${RYN_PCH_BASE})

# Likewise one window-toolkit precompiled header for every area that opens windows: one copy
# on disk instead of one per area.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/ryn_pch_gui.cpp CONTENT "")
add_library(ryn_pch_gui STATIC ${CMAKE_BINARY_DIR}/ryn_pch_gui.cpp)
target_link_libraries(ryn_pch_gui PUBLIC wx::gui)
target_precompile_headers(ryn_pch_gui PRIVATE ${RYN_PCH_GUI})

# One area of the general library: a static library of the folder's sources, compiled in
# batches, exporting the folder as its include path. PCH gui gives it the window headers. The
# target is <PREFIX>_<name>, ulvo_<name> without a prefix.
function(ryn_add_area name)
  cmake_parse_arguments(ARG "" "SOURCES;PCH;PREFIX" "LINK" ${ARGN})
  file(GLOB files CONFIGURE_DEPENDS ${ARG_SOURCES}/*.cpp)
  if(NOT ARG_PREFIX)
    set(ARG_PREFIX ulvo)
  endif()
  set(target ${ARG_PREFIX}_${name})
  if(NOT files)
    # An area that holds no sources yet only passes its include path and links on.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${ARG_SOURCES})
    target_link_libraries(${target} INTERFACE ${ARG_LINK})
    return()
  endif()
  add_library(${target} STATIC ${files})
  target_include_directories(${target} PUBLIC ${ARG_SOURCES})
  target_link_libraries(${target} PUBLIC ${ARG_LINK})
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  if(ARG_PCH STREQUAL "gui")
    target_precompile_headers(${target} REUSE_FROM ryn_pch_gui)
  else()
    target_precompile_headers(${target} REUSE_FROM ryn_pch_base)
  endif()
endfunction()
