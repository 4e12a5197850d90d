/*
 * Reads the texture page list and the list of entries that refer to those pages, and answers
 * lookups by index. Page records are copied into an allocated table, but their image pointers and
 * the entries still lie in the game data block, which must outlive them. The entry list has to be
 * read before the pages, because reading the pages checks each entry's page number against the
 * page count. The two functions that take a block directly work on local data and leave the shared
 * tables alone.
 */
#include "Core/TexturePages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Core/GameData.h"
#include "Platform/MemoryManager.h"

namespace {

GameDataTexturePage* g_Pages = nullptr;
uint32_t g_PageCount = 0;

uint8_t* g_Block = nullptr;
uint32_t g_BlockSize = 0;
uint32_t g_EntryListOffset = 0;
uint32_t g_EntryCount = 0;
// One byte per list position: 0 for an empty slot or an entry whose page does not exist, otherwise
// 1.
uint8_t* g_EntryValid = nullptr;

// PNG stores its lengths with the high byte first, unlike the game data: bytes 0, 0, 1, 0 give
// 256.
uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The length of a PNG file from its signature to the end of its IEND chunk,
// or 0 when its chunks do not end inside `available` bytes.
uint32_t PngLength(const uint8_t* image, uint32_t available) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (available < 8 || std::memcmp(image, kSignature, 8) != 0) return 0;
    uint32_t pos = 8;
    // A PNG chunk has 12 bytes besides its data: length, type and checksum. An IEND with length 0
    // therefore still moves the position on by 12.
    while (available - pos >= 12) {
        uint32_t length = BigEndian32(image + pos);
        // Rejecting the length here keeps pos within available, so the unsigned subtraction in the
        // loop condition cannot wrap.
        if (length > available - pos - 12) return 0;
        bool end = std::memcmp(image + pos + 4, "IEND", 4) == 0;
        pos += 12 + length;
        if (end) return pos;
    }
    return 0;
}

void FreePages() {
    if (g_Pages) MemFree(g_Pages);
    g_Pages = nullptr;
    g_PageCount = 0;
}

void FreeEntries() {
    if (g_EntryValid) MemFree(g_EntryValid);
    g_EntryValid = nullptr;
    g_EntryCount = 0;
    g_EntryListOffset = 0;
    g_Block = nullptr;
    g_BlockSize = 0;
}

}  // namespace

bool GameData_ReadTexturePageEntries(const GameDataChunk& chunk) {
    // The old table goes first, so a failed read leaves no entries rather than stale ones.
    FreeEntries();
    uint32_t count = 0;
    if (chunk.size < 4) return GameData_Fail("the texture page entry list is cut off");
    if (!chunk.block.List(chunk.offset, &count)) return false;
    // List only proved that the list fits in the block; this holds it to its own chunk. Three
    // entries need 4 + 4 * 3 = 16 bytes.
    if (4 + 4 * static_cast<uint64_t>(count) > chunk.size) {
        return GameData_Fail("%u texture page entries do not fit in %u bytes", count, chunk.size);
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t entry = chunk.block.Entry(chunk.offset, i);
        if (entry != 0 && !chunk.block.Contains(entry, kTexturePageEntrySize)) {
            return GameData_Fail("texture page entry %u at offset %u lies outside the game data", i, entry);
        }
    }
    // The shared state is set only after every entry has passed, so an early return leaves it
    // empty.
    g_Block = chunk.block.base;
    g_BlockSize = chunk.block.size;
    g_EntryListOffset = chunk.offset;
    g_EntryCount = count;
    g_EntryValid = count ? static_cast<uint8_t*>(MemAlloc(count)) : nullptr;
    for (uint32_t i = 0; i < count; ++i) g_EntryValid[i] = chunk.block.Entry(chunk.offset, i) != 0;
    return true;
}

namespace {

// The pages of a TXTR chunk, each image's bytes found, in a block the caller
// frees (null for none); false, after `fail`'s report, when the chunk
// cannot be read.
template <typename Fail>
bool ReadPageRecords(const GameDataChunk& chunk, bool mips, GameDataTexturePage** out, uint32_t* pageCount, Fail fail) {
    const GameDataView& v = chunk.block;
    // The image offset is the last field of either record form: at 8 in the 12-byte form with mip
    // levels, at 4 in the 8-byte form.
    const uint32_t recordSize = mips ? 12 : 8;
    uint32_t count = 0;
    *out = nullptr;
    *pageCount = 0;
    if (chunk.size < 4) return fail("the texture page list is cut off");
    if (!v.List(chunk.offset, &count)) return false;
    if (4 + 4 * static_cast<uint64_t>(count) > chunk.size) {
        return fail("%u texture pages do not fit in %u bytes", count, chunk.size);
    }

    GameDataTexturePage* pages =
        count ? static_cast<GameDataTexturePage*>(MemAlloc(sizeof(GameDataTexturePage) * count)) : nullptr;
    uint32_t* starts = count ? static_cast<uint32_t*>(MemAlloc(sizeof(uint32_t) * count)) : nullptr;
    bool ok = true;
    for (uint32_t i = 0; i < count && ok; ++i) {
        uint32_t record = v.Entry(chunk.offset, i);
        // Unlike in the entry list, an empty slot is an error here, since each page needs an
        // image.
        if (!v.Contains(record, recordSize) || record == 0) {
            ok = fail("texture page %u: its record at offset %u lies outside the game data", i, record);
            break;
        }
        v.U32(record, &pages[i].flags);
        if (mips) v.U32(record + 4, &pages[i].mipLevels);
        v.U32(record + recordSize - 4, &starts[i]);
        if (starts[i] == 0 || starts[i] >= v.size) {
            ok = fail("texture page %u: its image offset %u lies outside the game data", i, starts[i]);
        }
    }
    // Each image ends where its own bytes end: a PNG at its IEND chunk,
    // anything else at the next image or at the end of the chunk.
    for (uint32_t i = 0; i < count && ok; ++i) {
        uint32_t start = starts[i];
        // An image may lie outside the chunk, in which case the end of the block is its limit.
        uint32_t end = (start >= chunk.offset && start < chunk.End()) ? chunk.End() : v.size;
        for (uint32_t j = 0; j < count; ++j) {
            // Takes the nearest later start. With starts 100 and 300 and a chunk end of 500, the
            // limits are 300 and 500. Pages that share a start do not cut each other to zero
            // length.
            if (starts[j] > start && starts[j] < end) end = starts[j];
        }
        uint32_t length = PngLength(v.At(start), end - start);
        pages[i].image = v.At(start);
        pages[i].imageSize = length ? length : end - start;
    }
    if (starts) MemFree(starts);
    // On failure the page table is freed here and the caller's pointer stays null, so the caller
    // has nothing to release.
    if (!ok) {
        if (pages) MemFree(pages);
        return false;
    }
    *out = pages;
    *pageCount = count;
    return true;
}

}  // namespace

bool GameData_ReadTexturePages(const GameDataChunk& chunk) {
    FreePages();
    uint32_t count = 0;
    GameDataTexturePage* pages = nullptr;
    // layerMode selects the record size, so the header must have been read before this chunk.
    if (!ReadPageRecords(chunk, GameData_State().layerMode, &pages, &count,
                         [](const char* format, auto... args) { return GameData_Fail(format, args...); }))
        return false;
    g_Pages = pages;
    g_PageCount = count;

    // An entry must name a page that exists; one that does not is marked
    // invalid so that nothing draws it with some other texture.
    for (uint32_t i = 0; i < g_EntryCount; ++i) {
        uint8_t* entry = GameData_TexturePageEntry(i);
        if (entry == nullptr) continue;
        int16_t page = 0;
        std::memcpy(&page, entry + kTexturePageEntryPageField, 2);
        // With three pages, 0 to 2 are accepted; a negative number is tested first because the
        // cast would turn it into a large one.
        if (page < 0 || static_cast<uint32_t>(page) >= count) {
            const int16_t invalid = -1;
            // Changes the record in the block itself. If two list slots share the record, the
            // second one reads -1 and is marked invalid as well.
            std::memcpy(entry + kTexturePageEntryPageField, &invalid, 2);
            g_EntryValid[i] = 0;
        }
    }
    return true;
}

void GameData_ReleaseTexturePages() {
    FreePages();
    FreeEntries();
}

uint32_t GameData_TexturePageCount() { return g_PageCount; }

const GameDataTexturePage* GameData_TexturePage(uint32_t index) {
    return index < g_PageCount ? &g_Pages[index] : nullptr;
}

uint32_t GameData_TexturePageEntryCount() { return g_EntryCount; }

uint8_t* GameData_TexturePageEntry(uint32_t index) {
    if (index >= g_EntryCount || g_Block == nullptr) return nullptr;
    uint32_t offset = 0;
    std::memcpy(&offset, g_Block + g_EntryListOffset + 4 + 4 * index, 4);
    // Checked again at every look-up: other readers rewrite records in place,
    // and a damaged file can make one of them overlap the list.
    if (offset == 0 || offset > g_BlockSize || g_BlockSize - offset < kTexturePageEntrySize) return nullptr;
    return g_Block + offset;
}

std::vector<GameDataTexturePage> GameData_FindTexturePages(const GameDataView& block, bool layerMode) {
    GameDataChunk txtr;
    GameDataTexturePage* pages = nullptr;
    uint32_t count = 0;
    std::vector<GameDataTexturePage> found;
    // Reads with a callback that records no message of its own. The vector receives copies of the
    // records, so the temporary table can be freed, but the image pointers remain tied to the
    // block.
    if (GameData_FindChunk(block, "TXTR", &txtr) &&
        ReadPageRecords(txtr, layerMode, &pages, &count, [](const char*, auto...) { return false; }))
        found.assign(pages, pages + count);
    if (pages) MemFree(pages);
    return found;
}

bool GameData_TexturePageEntryValid(uint32_t index) { return index < g_EntryCount && g_EntryValid[index] != 0; }

std::vector<uint32_t> GameData_TexturePageEntryOffsets(const GameDataView& block) {
    std::vector<uint32_t> offsets;
    GameDataChunk tpag;
    uint32_t count = 0;
    // The order matters: tpag is filled only when the chunk was found, and count is usable only
    // after List succeeds.
    if (!GameData_FindChunk(block, "TPAG", &tpag) || tpag.size < 4 || !block.List(tpag.offset, &count) ||
        4 + 4 * static_cast<uint64_t>(count) > tpag.size)
        return offsets;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t entry = block.Entry(tpag.offset, i);
        // Empty and out-of-range slots are skipped, so positions in the result do not match entry
        // indices; repeated offsets are kept.
        if (entry != 0 && block.Contains(entry, kTexturePageEntrySize)) offsets.push_back(entry);
    }
    std::sort(offsets.begin(), offsets.end());
    return offsets;
}
