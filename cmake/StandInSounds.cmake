# cmake -DGAME=<game.json> -DWAV=<file> -DOGG=<file> -DOUT=<dir> -P StandInSounds.cmake
# Writes one small stand-in file for every sound the game lists, under the
# sound's own file name: the fuzz seeds of the whole game then keep every
# chunk while staying inside the fuzzer's 1 MiB input limit.
file(READ ${GAME} game)
string(JSON count LENGTH "${game}" sounds)
math(EXPR last "${count} - 1")
file(MAKE_DIRECTORY ${OUT})
foreach(i RANGE ${last})
  string(JSON name GET "${game}" sounds ${i} file)
  if(name MATCHES "\\.ogg$")
    configure_file(${OGG} ${OUT}/${name} COPYONLY)
  else()
    configure_file(${WAV} ${OUT}/${name} COPYONLY)
  endif()
endforeach()
