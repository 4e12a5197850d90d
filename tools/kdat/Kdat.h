#pragma once
// kdat: builds the game data container from readable sources and prints any
// game data file chunk by chunk. The command line (main.cpp) and the tests
// call these.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kdat {

struct BuildOptions {
    std::string sourceDir;   // holds game.json, manifest.json, objects/, rooms/, images
    std::string output;      // the game data file
    std::string linkSource;  // optional: the compiled-script table (C++), embedding `output`
    std::string linkHeader;  // optional: extern declarations of the name cells
    // Folders looked in, in order, for a source file that the source folder
    // lacks: assets generated at build time, packaged fonts.
    std::vector<std::string> searchDirs;
    std::string resourceHeader;  // optional: the index of every named resource
    std::string streamDir;   // optional: where streamed sounds and the audio groups' files go
    // Optional: a folder whose rooms.json lists rooms (<name>.json with an
    // optional <name>.layout beside it) to add after the game's own, for a
    // game file that tests alone load.
    std::string addRooms;
};

// Builds the game data in memory; throws kdat::Error on bad sources.
std::vector<uint8_t> BuildGameData(const std::string& sourceDir, const std::vector<std::string>& searchDirs = {},
                                   const std::string& addRooms = "");
// The whole `kdat build`: false with a message in `error` on failure.
bool Build(const BuildOptions& options, std::string* error);

// `kdat review`: a picture of every room with a layout, <room>.png in
// `outDir`, for a person to check. False with a message on failure.
bool WriteRoomReviews(const BuildOptions& options, const std::string& outDir, std::string* error);

// The engine's built-in image table with the debug overlay's glyph metrics,
// as C++ source (`kdat builtin-images`); the face is looked for in
// `searchDirs`. Throws kdat::Error.
std::string BuiltinImagesSource(const std::vector<std::string>& searchDirs);
// Writes that source to `output` (only when it changed): false with a
// message in `error` on failure.
bool WriteBuiltinImages(const std::vector<std::string>& searchDirs, const std::string& output, std::string* error);

// Prints every chunk of a game data block. Returns 0 when the whole block
// was well formed, 1 when something did not fit (reported in the output).
int Dump(const uint8_t* data, size_t size, FILE* out);

// `kdat vxs`: the vector description of sprites/<sprite>.json in
// `sourceDir` as a vector sprite file. Throws kdat::Error.
std::vector<uint8_t> VectorFile(const std::string& sourceDir, const std::string& sprite);
// Prints a vector sprite file. Returns 0 when it was well formed, else 1.
int DumpVectorFile(const uint8_t* data, size_t size, FILE* out);

}  // namespace kdat
