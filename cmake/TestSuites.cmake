# Registers the cases of a GoogleTest binary with ctest a suite at a time:
# one process runs a suite's cases in their order, and GoogleTest names
# each case in the output (ctest shows a failing suite's whole output). The
# list is made at ctest's start, as gtest_discover_tests' PRE_TEST mode does.
#
# kestrune_add_suite_tests(<target> WORKING_DIRECTORY <dir> LABEL <label>
#                          [RUN_SERIAL <bool>] [COSTS <CTestCostData.txt>]
#                          [ENVIRONMENT <var=value>...])
# COSTS: the per-case times of a build that runs each case alone (the plain
# build's last ctest run); they split long suites and order the run.
function(kestrune_add_suite_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "WORKING_DIRECTORY;LABEL;RUN_SERIAL;COSTS" "ENVIRONMENT")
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
     NOT \"\${list}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\" OR
     NOT \"\${list}\" IS_NEWER_THAN [==[${CMAKE_CURRENT_FUNCTION_LIST_FILE}]==])
    include([==[${CMAKE_CURRENT_FUNCTION_LIST_FILE}]==])
    set(label [==[${arg_LABEL}]==])
    set(serial ${serial})
    set(environment [==[${arg_ENVIRONMENT}]==])
    kestrune_write_suite_tests(\"\${exe}\" [==[${arg_WORKING_DIRECTORY}]==] \"\${list}\" [==[${arg_COSTS}]==])
  endif()
  include(\"\${list}\")
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()

# A suite runs as several tests once it holds more cases, or more seconds of
# cases run alone, than these: on two cores one long process at the end of
# a run would leave the other core idle.
set(kestrune_suite_chunk_cases 20)
set(kestrune_suite_chunk_seconds 10)

# At ctest's start: lists the binary's cases and writes an add_test per
# suite, named <binary>:<suite>.* (two binaries may hold suites of one name),
# or per part of a long suite, <binary>:<suite>#<n>, with the caller's label,
# serial and environment. Each test's COST is the seconds its cases took
# alone (by the costs file; without one, its number of cases), so that
# ctest starts the long ones first even before it has times of its own.
function(kestrune_write_suite_tests exe dir list costs)
  execute_process(COMMAND "${exe}" --gtest_list_tests WORKING_DIRECTORY "${dir}"
    OUTPUT_VARIABLE listed RESULT_VARIABLE result TIMEOUT 120)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${exe} --gtest_list_tests failed (${result}):\n${listed}")
  endif()
  set(timed FALSE)
  if(costs AND EXISTS "${costs}")
    set(timed TRUE)
    # "<case>[  # GetParam() = ...] <runs> <seconds>", seconds as 12.5 or
    # 1.5e-05; failed cases follow a "---" line. math() has no fractions:
    # the costs are kept in milliseconds.
    file(STRINGS "${costs}" cost_lines REGEX "^[^ ]+ .* [0-9]")
    foreach(line IN LISTS cost_lines)
      if(line MATCHES "^([^ ]+) .* ([0-9]+)(\\.([0-9]*))?$")
        string(SUBSTRING "${CMAKE_MATCH_4}000" 0 3 fraction)
        math(EXPR "ms_${CMAKE_MATCH_1}" "${CMAKE_MATCH_2} * 1000 + 1${fraction} - 1000")
      endif()
    endforeach()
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
      set(cases_${suite} "")
    elseif(line MATCHES "^  ([^ ]+)$" AND NOT line MATCHES "^  DISABLED_"
           AND NOT suite MATCHES "(^|/)DISABLED_")
      string(STRIP "${line}" case)
      list(APPEND cases_${suite} "${case}")
    endif()
  endforeach()

  set(text "")
  math(EXPR most_ms "${kestrune_suite_chunk_seconds} * 1000")
  foreach(suite IN LISTS suites)
    # Parts of the suite: their cases joined by ":" as --gtest_filter takes
    # them, how many, and what they cost.
    set(parts "")
    set(part_counts "")
    set(part_costs "")
    set(count 0)
    foreach(case IN LISTS cases_${suite})
      set(ms 1000)
      if(timed)
        set(ms 0)
        if(DEFINED "ms_${suite}.${case}")
          set(ms "${ms_${suite}.${case}}")
        endif()
      endif()
      if(count GREATER 0)
        math(EXPR next_cost "${cost} + ${ms}")
        if(count EQUAL kestrune_suite_chunk_cases OR (timed AND next_cost GREATER most_ms))
          list(APPEND parts "${part}")
          list(APPEND part_counts ${count})
          list(APPEND part_costs ${cost})
          set(count 0)
        endif()
      endif()
      if(count EQUAL 0)
        set(part "${suite}.${case}")
        set(cost ${ms})
      else()
        string(APPEND part ":${suite}.${case}")
        math(EXPR cost "${cost} + ${ms}")
      endif()
      math(EXPR count "${count} + 1")
    endforeach()
    if(count EQUAL 0)
      set(part "${suite}.*")
      set(cost 0)
    endif()
    list(APPEND parts "${part}")
    list(APPEND part_counts ${count})
    list(APPEND part_costs ${cost})

    list(LENGTH parts total)
    set(index 0)
    foreach(part IN LISTS parts)
      list(GET part_counts ${index} cases)
      list(GET part_costs ${index} cost)
      math(EXPR index "${index} + 1")
      if(total EQUAL 1)
        set(name "${binary}:${suite}.*")
        set(filter "${suite}.*")
      else()
        set(name "${binary}:${suite}#${index}")
        set(filter "${part}")
      endif()
      math(EXPR seconds "${cost} / 1000")
      string(APPEND text "add_test([==[${name}]==] [==[${exe}]==] [==[--gtest_filter=${filter}]==])\n")
      # Each case keeps the five minutes a case had alone.
      math(EXPR timeout "300 * ${cases}")
      if(timeout EQUAL 0)
        string(APPEND text "set_tests_properties([==[${name}]==] PROPERTIES DISABLED TRUE)\n")
        set(timeout 300)
      endif()
      string(APPEND text "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${dir}]==] "
        "TIMEOUT ${timeout} COST ${seconds} LABELS [==[${label}]==] RUN_SERIAL ${serial} "
        "ENVIRONMENT [==[${environment}]==])\n")
    endforeach()
  endforeach()
  file(WRITE "${list}" "${text}")
endfunction()
