# GENERATED_FROM: another build folder of this source (the sanitizer and
# -O0 builds name the plain one): the art and sounds are made there, once,
# and copied here. Their bytes do not depend on the sanitizers, the
# optimisation or the compiler (each program's test there compares them
# with its own output), and made under AddressSanitizer they cost minutes.
# A folder that is not a configured build of this source gives nothing:
# each build makes its own.
set(GENERATED_FROM "" CACHE PATH "Build folder whose generated art and sounds this build copies")
set(KESTRUNE_GENERATED_FROM "")
if(GENERATED_FROM AND NOT GENERATED_FROM STREQUAL CMAKE_BINARY_DIR AND EXISTS ${GENERATED_FROM}/CMakeCache.txt)
  load_cache(${GENERATED_FROM} READ_WITH_PREFIX FROM_ CMAKE_HOME_DIRECTORY)
  if(FROM_CMAKE_HOME_DIRECTORY STREQUAL PROJECT_SOURCE_DIR)
    set(KESTRUNE_GENERATED_FROM ${GENERATED_FROM})
    # One build at a time in that folder: two at once (the art and the
    # sounds, which share art_core there) write its logs and libraries over
    # each other when it is not built yet.
    set_property(GLOBAL APPEND PROPERTY JOB_POOLS generated_from=1)
  else()
    message(STATUS "GENERATED_FROM ${GENERATED_FROM}: another source, art and sounds made here")
  endif()
endif()

# kestrune_generate(<target> <program> <input dir> <output dir>): runs
# `<program> <input dir> <output dir>` at build time, and again only when the
# program or a file of the input folder changes. A step that reads the output
# depends on the target (order) and on <output dir>/<target>.stamp (rerun).
# With GENERATED_FROM the same target is built in that folder and its output
# copied here.
function(kestrune_generate target program input output)
  set(from ${KESTRUNE_GENERATED_FROM})
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${input}/*)
  set(stamp ${output}/${target}.stamp)
  set(pool "")
  if(from)
    set(pool JOB_POOL generated_from)
    file(RELATIVE_PATH rel ${CMAKE_BINARY_DIR} ${output})
    set(make
      COMMAND ${CMAKE_COMMAND} --build ${from} --target ${target}
      COMMAND ${CMAKE_COMMAND} -E rm -rf ${output}
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${from}/${rel} ${output})
    set(comment "${target}: copied from ${from}/${rel}")
  else()
    set(make
      COMMAND ${CMAKE_COMMAND} -E make_directory ${output}
      COMMAND ${program} ${input} ${output})
    set(comment "${target}: ${input} -> ${output}")
  endif()
  add_custom_command(
    OUTPUT ${stamp}
    ${make}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${program} ${inputs}
    COMMENT "${comment}"
    ${pool}
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${stamp})
endfunction()
