#pragma once
// The state of one `kdat build`: the parsed sources, the name tables, the
// code ids of the manifest and the game data being written.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Images.h"
#include "Json.h"
#include "Writer.h"

namespace kdat {

// One resource slot of a list chunk: null for an empty slot.
struct Resource {
    std::string name;
    Node node;       // its definition (null for a slot without one)
};

struct GameSources {
    std::string dir;
    std::vector<std::string> searchDirs;         // looked in after `dir`, in order
    std::vector<std::unique_ptr<JsonDoc>> docs;  // keep every parsed file alive
    Node game;                                   // game.json
    Node manifest;                               // manifest.json

    std::vector<Resource> scripts, objects, rooms, timelines;
    std::map<std::string, int32_t> units;        // compiled unit name -> code id
    std::set<std::string> usedUnits;
    std::vector<std::string> images;             // texture page entries in order
    std::map<std::string, int> imageIndex;

    bool packed = false;                         // the images, once packed onto pages
    std::vector<Placement> placements;
    std::vector<std::vector<uint8_t>> pages;     // PNG files

    int formatVersion = 16;
    uint32_t major = 1;
};

GameSources LoadSources(const std::string& dir, const std::vector<std::string>& searchDirs = {});

// The path of a source file named relative to the source folder: the first
// of the source folder and the search folders that holds it, or "" when none
// does. NeedSource fails at `where` instead, naming every place looked in.
std::string FindSource(const GameSources& game, const std::string& relative);
std::string NeedSource(const GameSources& game, const std::string& relative, const Node& where);

// Code id of a compiled unit named by the game data; fails when the
// manifest has no such unit.
int32_t UnitId(GameSources& game, const std::string& unit, const Node& where);
// Index of a named resource (or the number itself); -1 for null/absent.
int32_t ResourceIndex(const std::vector<Resource>& list, const Node& value, const char* kind);

// One chunk writer: appends the chunk's data.
struct ChunkWriter {
    const char* tag;
    void (*write)(GameSources& game, Writer& out);
};
// The chunks in file order.
extern const ChunkWriter kChunkWriters[];
extern const size_t kChunkWriterCount;

// The compiled-script table and the name cells, as C++ source.
std::string LinkSource(const GameSources& game, const std::string& embeddedFile, uint32_t dataHash);
std::string LinkHeader(const GameSources& game);

}  // namespace kdat
