# Every library here is a Debian package that scripts/install-deps installs.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(GIF REQUIRED)
find_package(Freetype REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
find_package(CURL REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(ALUT REQUIRED IMPORTED_TARGET freealut)
pkg_check_modules(TREMOR REQUIRED IMPORTED_TARGET vorbisidec)
pkg_check_modules(OGG REQUIRED IMPORTED_TARGET ogg)
# The sound program's encoder, used at build time only (tools/sfx).
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
pkg_check_modules(JSONC REQUIRED IMPORTED_TARGET json-c)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(UTF8PROC REQUIRED IMPORTED_TARGET libutf8proc)
# Whole-buffer inflate for the PNG files of texture pages (several times
# zlib's speed there).
pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)
find_library(BOX2D_LIBRARY box2d REQUIRED)
find_path(BOX2D_INCLUDE_DIR box2d/box2d.h REQUIRED)
add_library(box2d_pkg INTERFACE)
target_link_libraries(box2d_pkg INTERFACE ${BOX2D_LIBRARY})
target_include_directories(box2d_pkg INTERFACE ${BOX2D_INCLUDE_DIR})

# Folders of the packaged font faces that kdat draws glyphs from at build
# time (fonts-liberation2, fonts-creep2).
set(KESTRUNE_FONT_DIRS /usr/share/fonts/truetype/liberation2 /usr/share/fonts/opentype/creep2)
string(REPLACE ";" ":" KESTRUNE_FONT_DIRS_TEXT "${KESTRUNE_FONT_DIRS}")
