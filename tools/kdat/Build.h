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
    std::string layout;  // a room's layout file, "" when it has none
};

// A sprite of the sources as SPRT stores it; its frames are the texture
// page entries firstEntry, firstEntry + 1, ...
struct SpriteSource {
    int width = 0, height = 0;
    int xorigin = 0, yorigin = 0;
    int bboxMode = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
    bool precise = false, transparent = true, smooth = false, preload = true;
    int frames = 0;
    size_t firstEntry = 0;
    int maskCount = 0;
    std::vector<uint8_t> masks;  // packed: rows of ceil(width / 8) bytes, bit 7 leftmost
    // A vector sprite (kind 1): its body version, data, and page entries
    // firstEntry .. firstEntry + vectorEntries - 1.
    bool vector = false;
    int vectorVersion = 0;
    std::vector<uint8_t> vectorData;
    int vectorEntries = 0;
    // A skeletal sprite (Skeletons.cpp): its texts and its one page.
    bool skeletal = false;
    std::string skeletonText, atlasText, pageName;
    std::vector<uint8_t> pageImage;  // PNG
    int pageWidth = 0, pageHeight = 0;
};

// A font of the sources as FONT stores it; its glyph images lie in one atlas,
// texture page entry `entry`.
struct FontSource {
    struct Glyph {
        int code, x, y, width, height, shift, offset;
    };
    std::string face;  // the face's family name
    int size = 0;
    bool bold = false, italic = false;
    int first = 32, last = 127, charset = 1, antialias = 3;
    size_t entry = 0;
    std::vector<Glyph> glyphs;
};

// A background of the sources as BGND stores it: its image, entry `entry`.
struct BackgroundSource {
    bool transparent = false, smooth = false, preload = false;
    size_t entry = 0;
    bool tileset = false;
    std::vector<uint32_t> tileWords = std::vector<uint32_t>(6, 0);  // width, height, border x, y, columns, frames per tile
    uint64_t frameTime = 0;  // microseconds per animation frame of the tiles
    std::vector<int32_t> tileIds;
};

struct GameSources {
    std::string dir;
    std::vector<std::string> searchDirs;         // looked in after `dir`, in order
    std::vector<std::unique_ptr<JsonDoc>> docs;  // keep every parsed file alive
    Node game;                                   // game.json
    Node manifest;                               // the first manifest file read

    std::vector<Resource> scripts, objects, rooms, timelines, sprites, fonts, backgrounds, paths, shaders;
    std::vector<Resource> sounds;                // index order; null node: an empty slot
    std::vector<std::string> audioGroups;
    std::map<std::string, int32_t> units;        // compiled unit name -> code id
    int32_t nextUnitId = 0;                      // for units no manifest lists
    std::vector<std::string> variables, builtinVariables, functions;  // names compiled code reaches
    std::set<std::string> usedUnits;
    std::vector<std::string> images;             // texture page entries in order
    std::map<std::string, int> imageIndex;

    std::vector<SpriteSource> spriteData;        // by sprite index
    std::vector<FontSource> fontData;            // by font index
    std::vector<BackgroundSource> backgroundData;  // by background index
    // Images of sprites, fonts and backgrounds, packed after `images` (entry
    // images.size() + i); `whole` ones keep their transparent borders.
    std::vector<Image> assetImages;
    std::vector<bool> assetImageWhole;

    bool packed = false;                         // the images, once packed onto pages
    std::vector<Placement> placements;
    std::vector<std::vector<uint8_t>> pages;     // PNG files
    std::vector<int> entryLabels;                // where each texture page entry lands (Writer labels)

    // What CODE lays out of bytecode's references (Bytecode.cpp): the
    // function references, for FUNC to chain, and the variables the
    // variable references name, numbered once for VARI and FUNC (which ends
    // with the locals' names), each with the references it chains.
    struct BytecodeRef {
        std::string name;
        int32_t scope;
        uint32_t at;
        int32_t code;  // the unit's code id
    };
    std::vector<BytecodeRef> bytecodeFunctions;
    struct BytecodeVariable {
        std::string name;
        int32_t scope;
        int32_t code;  // locals only; -1 otherwise
        int32_t slot;
        std::vector<uint32_t> at;
    };
    std::vector<BytecodeVariable> bytecodeVariables;
    int formatVersion = 16;
    uint32_t major = 1;
};

GameSources LoadSources(const std::string& dir, const std::vector<std::string>& searchDirs = {},
                        const std::string& addRooms = "");

// The path of a source file named relative to the source folder: the first
// of the source folder and the search folders that holds it, or "" when none
// does. NeedSource fails at `where` instead, naming every place looked in.
std::string FindSource(const GameSources& game, const std::string& relative);
std::string NeedSource(const GameSources& game, const std::string& relative, const Node& where);
// The whole of a file that a source names; fails at `where` when unreadable.
std::vector<uint8_t> ReadBytes(const std::string& path, const Node& where);
// Reads manifest.json and the fragments in manifest/ (Manifest.cpp).
void LoadManifest(GameSources& game);

// A C identifier part: unit and function names are built from resource names.
void CheckName(const std::string& name, const Node& where);

// Code id of a compiled unit named by the game data; a unit that no
// manifest lists gets the next free id.
int32_t UnitId(GameSources& game, const std::string& unit, const Node& where);
// Index of a named resource (or the number itself); -1 for null/absent.
int32_t ResourceIndex(const std::vector<Resource>& list, const Node& value, const char* kind);

// Bytecode (Bytecode.cpp): "bytecode" in game.json gives units assembled
// code with the references CODE, VARI and FUNC lay out.
void WriteCode(GameSources& game, Writer& out);
void WriteVari(GameSources& game, Writer& out);
void WriteFunc(GameSources& game, Writer& out);
// Sprites (Sprites.cpp): reads each sprite's images, cuts strips, and works
// out its box and packed masks.
void LoadSprites(GameSources& game);

// Skeletal sprites (Skeletons.cpp): the source with "skeleton" and
// "regions", the record's body, its dump, and the three files sprite_add reads.
SpriteSource LoadSkeletonSprite(const GameSources& game, const Node& n, const std::string& name);
void WriteSkeletonBody(Writer& out, const SpriteSource& s);
struct Context;
void DumpSkeletonBody(Context& c, uint64_t at);
int WriteSkeletonFiles(const std::string& sourceDir, const std::string& sprite, const std::string& outDir);
void WriteSprt(GameSources& game, Writer& out);
// Room layouts (Layouts.cpp): each room with rooms/<room>.layout gets its
// instances and tiles from it.
void LoadLayouts(GameSources& game);
// Backgrounds (Backgrounds.cpp): one image each.
void LoadBackgrounds(GameSources& game);
void WriteBgnd(GameSources& game, Writer& out);
// Fonts (Fonts.cpp): opens each font's face and renders its glyphs.
void LoadFonts(GameSources& game);
void WriteFont(GameSources& game, Writer& out);
// Adds an image to be packed; returns its texture page entry. A `whole`
// image goes on the page untrimmed.
size_t AddAssetImage(GameSources& game, Image image, bool whole);
// The label of texture page entry i, placed by the TPAG writer.
int EntryLabel(GameSources& game, Writer& out, size_t entry);

// The head of a list of records: the count, then one offset per slot, 0
// until the slot's record is written.
class ListTable {
public:
    ListTable(Writer& out, size_t count) : m_out(out), m_table(out.Pos() + 4) {
        out.U32(static_cast<uint32_t>(count));
        out.Zero(4 * count);
    }
    void Set(size_t slot, uint32_t at) { m_out.PatchU32(m_table + 4 * static_cast<uint32_t>(slot), at); }

private:
    Writer& m_out;
    uint32_t m_table;
};

// Writes a list of records (a resource list, the packages of EXTN): the
// table, then each record through `record`, which returns false for an
// empty slot (offset 0).
template <typename Record>
void WriteList(Writer& out, size_t count, Record record) {
    ListTable table(out, count);
    for (size_t i = 0; i < count; ++i) {
        uint32_t at = out.Pos();
        if (record(i)) table.Set(i, at);
    }
}

// The list of one kind of game.json resource: an unnamed resource leaves
// its slot empty; a named one's record starts on a multiple of `align` bytes
// with its name, and `record` writes the rest.
template <typename Record>
void WriteResourceList(Writer& out, const std::vector<Resource>& resources, uint32_t align, Record record) {
    ListTable table(out, resources.size());
    for (size_t i = 0; i < resources.size(); ++i) {
        if (resources[i].name.empty()) continue;
        out.Align(align);
        table.Set(i, out.Pos());
        out.String(resources[i].name);
        record(i);
    }
}

// A resource list without empty slots.
template <typename Record>
void WriteRecordList(Writer& out, size_t count, Record record) {
    WriteList(out, count, [&](size_t i) {
        record(i);
        return true;
    });
}

// One chunk writer: appends the chunk's data. A chunk whose `present` says
// the game has nothing for it is left out.
struct ChunkWriter {
    const char* tag;
    void (*write)(GameSources& game, Writer& out);
    bool (*present)(const GameSources& game) = nullptr;  // null: always written
};
// The chunks in file order.
extern const ChunkWriter kChunkWriters[];
void WriteExtn(GameSources& game, Writer& out);  // Extensions.cpp
extern const size_t kChunkWriterCount;

// Sounds (Sounds.cpp): the "sounds" and "audioGroups" of game.json, their
// chunks, and the Ogg files of streamed sounds copied into `dir`.
void LoadSounds(GameSources& game);
bool HasSounds(const GameSources& game);
bool HasAudioGroups(const GameSources& game);
void WriteSond(GameSources& game, Writer& out);
void WriteAgrp(GameSources& game, Writer& out);
void WriteAudo(GameSources& game, Writer& out);
void CopyStreamedSounds(const GameSources& game, const std::string& dir);
// One "audiogroup<n>.dat" per audio group numbered 1 or more, in `dir`.
void WriteAudioGroupFiles(GameSources& game, const std::string& dir);

// Shaders (Shaders.cpp): the "shaders" of game.json.
bool HasShaders(const GameSources& game);
void WriteShdr(GameSources& game, Writer& out);

// Paths (Paths.cpp): the "paths" of game.json.
bool HasPaths(const GameSources& game);
void WritePath(GameSources& game, Writer& out);

// The compiled-script table and the name cells, as C++ source.
std::string LinkSource(const GameSources& game, const std::string& embeddedFile, uint32_t dataHash);
std::string LinkHeader(const GameSources& game);
// The index of every named resource as C++ constants (Resources.cpp).
std::string ResourceHeader(const GameSources& game);

}  // namespace kdat
