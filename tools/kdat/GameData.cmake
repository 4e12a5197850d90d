# kdat_embed_game(<target> <data dir> [SEARCH <dir>...] [DEPENDS <target or file>...]):
# builds the game data from the sources in <data dir> with kdat and embeds it
# in <target>, together with the compiled-script table that kdat generates
# from the same manifest. Source files that <data dir> lacks are looked for
# in the SEARCH folders, in order: assets that other build steps generate
# (name those steps' targets under DEPENDS) and packaged fonts.
# The generated headers (name cells, resource indices) are public: code
# that links <target> includes them.
# Streamed sounds are played from their own files beside the executable.
function(kdat_embed_game target data_dir)
  cmake_parse_arguments(ARG "" "" "SEARCH;DEPENDS" ${ARGN})
  set(out ${CMAKE_BINARY_DIR}/generated/${target})
  file(GLOB_RECURSE data_files CONFIGURE_DEPENDS ${data_dir}/*)
  set(search_args "")
  foreach(dir IN LISTS ARG_SEARCH)
    list(APPEND search_args --search ${dir})
  endforeach()
  add_custom_command(
    OUTPUT ${out}/game.kdat ${out}/CompiledGameTable.cpp ${out}/CompiledGameNames.h ${out}/GameResources.h
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
    COMMAND kdat build ${data_dir} -o ${out}/game.kdat ${search_args}
            --link-source ${out}/CompiledGameTable.cpp --link-header ${out}/CompiledGameNames.h
            --resource-header ${out}/GameResources.h
            --streams ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
    DEPENDS kdat ${data_files} ${ARG_DEPENDS}
    COMMENT "kdat: game data from ${data_dir}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out}/CompiledGameTable.cpp ${out}/CompiledGameNames.h ${out}/GameResources.h)
  # The table embeds game.kdat with .incbin; its text carries the data's
  # checksum, so a compiler cache never serves an object with stale data.
  set_source_files_properties(${out}/CompiledGameTable.cpp PROPERTIES OBJECT_DEPENDS ${out}/game.kdat)
  target_include_directories(${target} PUBLIC ${out})
  # Other libraries whose code includes the generated headers wait for them.
  add_custom_target(${target}_generated DEPENDS ${out}/CompiledGameNames.h ${out}/GameResources.h)
endfunction()
