# Small sounds with known samples (scripts/make-test-sounds: sox and
# oggenc), made once per build folder for the audio tests, benchmarks and
# fuzz seeds.
set(KESTRUNE_TEST_SOUNDS ${CMAKE_BINARY_DIR}/test-sounds)
add_custom_command(
  OUTPUT ${KESTRUNE_TEST_SOUNDS}/stamp
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/make-test-sounds ${KESTRUNE_TEST_SOUNDS}
  DEPENDS ${PROJECT_SOURCE_DIR}/scripts/make-test-sounds
  COMMENT "sox: test sounds"
  VERBATIM)
add_custom_target(test_sounds DEPENDS ${KESTRUNE_TEST_SOUNDS}/stamp)

# kestrune_use_test_sounds(<target>): builds the sounds first (the target
# finds them with TestSoundsDir(), tests/support/BuildPaths.h).
function(kestrune_use_test_sounds target)
  if(TARGET ${target})
    add_dependencies(${target} test_sounds)
  endif()
endfunction()
