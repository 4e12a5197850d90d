# kestrune_generate(<target> <program> <input dir> <output dir>): runs
# `<program> <input dir> <output dir>` at build time, and again only when the
# program or a file of the input folder changes. A step that reads the output
# depends on the target (order) and on <output dir>/<target>.stamp (rerun).
function(kestrune_generate target program input output)
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${input}/*)
  set(stamp ${output}/${target}.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${output}
    COMMAND ${program} ${input} ${output}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${program} ${inputs}
    COMMENT "${target}: ${input} -> ${output}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${stamp})
endfunction()
