# Registers the cases of a GoogleTest binary with ctest a suite at a time:
# one process runs a suite's cases in their order, and GoogleTest names
# each case in the output (ctest shows a failing suite's whole output). The
# list is made at ctest's start, as gtest_discover_tests' PRE_TEST mode does.
#
# kestrune_add_suite_tests(<target> WORKING_DIRECTORY <dir> LABEL <label>
#                          [RUN_SERIAL <bool>] [ENVIRONMENT <var=value>...])
function(kestrune_add_suite_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "WORKING_DIRECTORY;LABEL;RUN_SERIAL" "ENVIRONMENT")
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites")
  set(serial FALSE)
  if(arg_RUN_SERIAL)
    set(serial TRUE)
  endif()
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT
"set(exe [==[$<TARGET_FILE:${target}>]==])
set(list [==[${base}.cmake]==])
if(NOT EXISTS \"\${exe}\")
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
else()
  if(NOT EXISTS \"\${list}\" OR NOT \"\${list}\" IS_NEWER_THAN \"\${exe}\" OR
     NOT \"\${list}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\")
    include([==[${CMAKE_CURRENT_FUNCTION_LIST_FILE}]==])
    set(label [==[${arg_LABEL}]==])
    set(serial ${serial})
    set(environment [==[${arg_ENVIRONMENT}]==])
    kestrune_write_suite_tests(\"\${exe}\" [==[${arg_WORKING_DIRECTORY}]==] \"\${list}\")
  endif()
  include(\"\${list}\")
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()

# At ctest's start: lists the binary's cases and writes an add_test per
# suite, named <binary>:<suite>.* (two binaries may hold suites of one name),
# with the caller's label, serial and environment.
function(kestrune_write_suite_tests exe dir list)
  execute_process(COMMAND "${exe}" --gtest_list_tests WORKING_DIRECTORY "${dir}"
    OUTPUT_VARIABLE listed RESULT_VARIABLE result TIMEOUT 120)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${exe} --gtest_list_tests failed (${result}):\n${listed}")
  endif()
  get_filename_component(binary "${exe}" NAME)
  string(REPLACE "\n" ";" lines "${listed}")
  set(suites "")
  foreach(line IN LISTS lines)
    # "Suite.  # TypeParam = ..." opens a suite, "  Case  # GetParam() = ..." is a case.
    string(REGEX REPLACE "  *#.*" "" line "${line}")
    if(line MATCHES "^([^ ].*)\\.$")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set(cases_${suite} 0)
    elseif(line MATCHES "^  ([^ ]+)$" AND NOT CMAKE_MATCH_1 MATCHES "^DISABLED_"
           AND NOT suite MATCHES "(^|/)DISABLED_")
      math(EXPR cases_${suite} "${cases_${suite}} + 1")
    endif()
  endforeach()
  set(text "")
  foreach(suite IN LISTS suites)
    set(name "${binary}:${suite}.*")
    string(APPEND text "add_test([==[${name}]==] [==[${exe}]==] [==[--gtest_filter=${suite}.*]==])\n")
    # Each case keeps the five minutes a case had alone.
    math(EXPR timeout "300 * ${cases_${suite}}")
    if(timeout EQUAL 0)
      string(APPEND text "set_tests_properties([==[${name}]==] PROPERTIES DISABLED TRUE)\n")
      set(timeout 300)
    endif()
    string(APPEND text "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${dir}]==] "
      "TIMEOUT ${timeout} LABELS [==[${label}]==] RUN_SERIAL ${serial} ENVIRONMENT [==[${environment}]==])\n")
  endforeach()
  file(WRITE "${list}" "${text}")
endfunction()
