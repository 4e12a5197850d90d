#pragma once
// The texture pages (TXTR) and texture page entries (TPAG) of the game data,
// read and checked into plain records. The renderer makes textures from the
// pages and rewrites each entry's page field to a texture id.

#include <cstdint>
#include <vector>

struct GameDataChunk;
struct GameDataView;

struct GameDataTexturePage {
    uint32_t flags;          // bit 0 goes to the texture loader
    uint32_t mipLevels;      // version-2 data mode only; 0 = none given
    const uint8_t* image;    // the page's image file inside the game data
    uint32_t imageSize;      // the image's own length in bytes
};

// TPAG: the entries, 22 bytes each, used in place.
enum { kTexturePageEntrySize = 22, kTexturePageEntryPageField = 20 };

bool GameData_ReadTexturePageEntries(const GameDataChunk& chunk);
// TXTR: the pages. Entries (TPAG, read first) whose page index names no page
// are marked invalid: their page field becomes -1, which no texture has.
bool GameData_ReadTexturePages(const GameDataChunk& chunk);
void GameData_ReleaseTexturePages();

uint32_t GameData_TexturePageCount();
const GameDataTexturePage* GameData_TexturePage(uint32_t index);
uint32_t GameData_TexturePageEntryCount();
// Entry i in place, or null for an empty slot or an index out of range.
uint8_t* GameData_TexturePageEntry(uint32_t index);
// False for an entry whose page index was out of range (or an empty slot).
bool GameData_TexturePageEntryValid(uint32_t index);

// The pages of a game data block's TXTR chunk, read as the load will read
// them (layerMode: the header's major version is 2 or more), without
// reporting anything: none when the chunk is missing or cannot be read.
std::vector<GameDataTexturePage> GameData_FindTexturePages(const GameDataView& block, bool layerMode);

// The offsets of the TPAG chunk's entries in a game data block, sorted: the
// only values an asset record's entry field may hold besides 0. The chunk is
// found wherever it lies, before or after the asset's own chunk.
std::vector<uint32_t> GameData_TexturePageEntryOffsets(const GameDataView& block);
