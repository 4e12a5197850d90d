# Source folders are globbed so that a new module needs no build edit:
# one module per file, one folder per area.

# kestrune_library(<name> <dir> [EXCLUDE <file>...]): a static library of
# every .cpp under <dir>, or an interface library while the folder is empty.
function(kestrune_library name dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ex}$")
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/src/engine)
  set(KESTRUNE_LIB_SCOPE ${scope} PARENT_SCOPE)
endfunction()

# kestrune_unity(<target>): the engine's, the netplay library's and the
# game's sources each include the same large headers; compiled a few to a
# unit they parse them once, which halves a clean build of them or better
# (README: Faster clean builds). The tools' cores (kdat, art, sfx, the
# simulation runner) compile so too: each build folder of CI compiles them
# again. It is off unless KESTRUNE_UNITY is on (`make ... UNITY=1`, as CI
# builds): a unit recompiles whole when one of its files changes, which
# slows a developer's rebuild after an edit. A unit takes files of one
# folder only, so that a folder's `using namespace` never reaches another
# folder's code and a file added to one folder moves no other folder's
# units. Files of one folder therefore never give two file-local names
# (anonymous namespace, static, a macro left defined) the same name. A
# unity build takes each folder whole (KESTRUNE_LIB_UNIT_FILES=0): a clean
# build then parses the shared headers once a folder: the libraries'
# compile tasks took 23 % less time than in units of eight files (README:
# Faster clean builds); a number sets that many files a unit instead.
function(kestrune_unity target)
  if(NOT KESTRUNE_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(SORT sources)
  set(previous "")
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(dir ${source} DIRECTORY)
    if(NOT dir STREQUAL previous)
      set(previous ${dir})
      set(count 0)
      file(RELATIVE_PATH group ${PROJECT_SOURCE_DIR} ${dir})
      string(MAKE_C_IDENTIFIER "${group}" group)
    endif()
    if(KESTRUNE_LIB_UNIT_FILES GREATER 0)
      math(EXPR unit "${count} / ${KESTRUNE_LIB_UNIT_FILES}")
    else()
      set(unit 0)
    endif()
    set_property(SOURCE ${source} TARGET_DIRECTORY ${target} PROPERTY UNITY_GROUP "${group}_${unit}")
    math(EXPR count "${count} + 1")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

option(KESTRUNE_UNITY "Compile the engine, netplay, game and tool files a few to a unit" OFF)
set(KESTRUNE_LIB_UNIT_FILES 0 CACHE STRING "Engine, netplay, game and tool files compiled together in one unit (0: a folder's all)")

# kestrune_test_dirs(<root>): one GoogleTest binary per folder under <root>
# that holds test sources, named after its path (tests/engine/Platform ->
# engine_Platform_tests), each test registered with ctest.
include(GoogleTest)
include(${CMAKE_CURRENT_LIST_DIR}/TestSuites.cmake)
# A start of the game writes some 60 MB of fresh memory (its data, a texture
# page's pixels and their copies), and many tests start it again and again:
# glibc backs large blocks with huge pages and keeps what is freed for the
# next start, which makes a test three to five times cheaper in processor
# time. The programs tests start inherit it; what the tests check is the
# same.
set(KESTRUNE_TEST_MALLOC
  "GLIBC_TUNABLES=glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=1073741824")
# Test files compiled together in one unit (0: a folder's files all in one,
# which shows every file-local name two files of a folder share). Left
# empty, a unity build (CI's) takes each folder whole, so a clean build
# parses the headers once a folder (README: Faster clean builds); other
# builds take eight, so that an edit to a test recompiles few neighbours.
set(KESTRUNE_TEST_UNIT_FILES "" CACHE STRING "Test files compiled together in one unit (empty: 0 in unity builds, else 8)")
if(NOT KESTRUNE_TEST_UNIT_FILES STREQUAL "")
  set(kestrune_test_batch ${KESTRUNE_TEST_UNIT_FILES})
elseif(KESTRUNE_UNITY)
  set(kestrune_test_batch 0)
else()
  set(kestrune_test_batch 8)
endif()
# The level the test sources compile at (the code under test keeps its own).
if(SANITIZE)
  set(kestrune_test_opt -O0)
else()
  set(kestrune_test_opt -Og)
endif()
function(kestrune_test_dirs root)
  # The folders tests and benchmarks read: the one object that knows them.
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/support/BuildPathsConfig.h CONTENT
"#pragma once
#define KESTRUNE_SOURCE_DIR \"${PROJECT_SOURCE_DIR}\"
#define KESTRUNE_BINARY_DIR \"${CMAKE_BINARY_DIR}\"
#define KESTRUNE_TEST_SOUNDS \"${KESTRUNE_TEST_SOUNDS}\"
#define KESTRUNE_FONT_DIRS \"${KESTRUNE_FONT_DIRS_TEXT}\"
")
  add_library(kestrune_build_paths STATIC ${root}/support/BuildPaths.cpp)
  target_include_directories(kestrune_build_paths PUBLIC ${root} PRIVATE ${CMAKE_BINARY_DIR}/generated/support)
  # One main for every binary: it installs the dialog sink of the tests.
  add_library(kestrune_test_main STATIC ${root}/support/TestMain.cpp)
  target_link_libraries(kestrune_test_main PUBLIC kestrune kestrune_build_paths GTest::gtest)
  target_include_directories(kestrune_test_main PRIVATE ${root})
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${root}/*_test.cpp)
  set(dirs "")
  foreach(f IN LISTS all)
    get_filename_component(d ${f} DIRECTORY)
    list(APPEND dirs ${d})
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  foreach(d IN LISTS dirs)
    file(RELATIVE_PATH rel ${root} ${d})
    string(REPLACE "/" "_" name "${rel}")
    set(target "${name}_tests")
    file(GLOB sources CONFIGURE_DEPENDS ${d}/*.cpp)
    add_executable(${target} ${sources})
    # Tests of the engine and its platform layers link the engine and kdat,
    # which builds their small games, and wait for no game of ours.
    if(rel MATCHES "^(engine|platform)(/|$)")
      set(under_test kestrune kdat_core)
    else()
      set(under_test kestrune_all)
    endif()
    # Tests drive SDL themselves (virtual pads, pushed events): they link it.
    target_link_libraries(${target} PRIVATE ${under_test} GTest::gtest GTest::gmock kestrune_test_main PkgConfig::SDL2)
    # The test sources themselves compile at -Og: GoogleTest's templates make
    # them most of a clean build, and -O2 nearly doubles their cost for
    # nothing a test checks. The code under test keeps the build's level.
    # Under the sanitizers they compile at -O0: clang's -Og is its -O1,
    # which costs nearly three times -O0 with the sanitizers' checks.
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:${kestrune_test_opt}>)
    # Each test file parses GoogleTest, GoogleMock and the engine's headers
    # again: compiled together, they parse them once. So the files of one
    # folder never give two file-local names (anonymous namespace, static)
    # the same name.
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${kestrune_test_batch})
    # A fixture in an anonymous namespace is one unit's own either way: GCC
    # warns of it once its file is included into a unit.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    target_include_directories(${target} PRIVATE ${root})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    # Captures play in real time and time what they hear: they run alone,
    # so that the other tests do not starve the mixer and streaming threads.
    set(serial "")
    if(target MATCHES "_Capture_tests$")
      set(serial RUN_SERIAL TRUE)
    endif()
    # Under AddressSanitizer a program's start costs more than most cases:
    # a suite's cases run in one process there (cmake/TestSuites.cmake),
    # and a death test's child starts afresh. The plain build runs each case
    # alone, so a case that passes only after another still fails there.
    # The plain build's times of its cases split and order the suites.
    if(SANITIZE AND NOT SANITIZE STREQUAL "thread")
      kestrune_add_suite_tests(${target} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests LABEL ${target} ${serial}
        COSTS "${GENERATED_FROM}/Testing/Temporary/CTestCostData.txt"
        ENVIRONMENT ${KESTRUNE_TEST_MALLOC} GTEST_DEATH_TEST_STYLE=threadsafe)
    else()
      # The list of cases is read when ctest starts a binary's first case: a
      # sanitizer binary on a loaded machine can take longer than CMake's
      # 5 s to print it, which would fail a case that never ran.
      gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
        PROPERTIES TIMEOUT 300 LABELS ${target} ${serial} ENVIRONMENT "${KESTRUNE_TEST_MALLOC}")
    endif()
  endforeach()
endfunction()
