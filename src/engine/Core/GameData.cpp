/*
 * Keeps two things in file-level storage: a table that pairs four-character chunk tags with reader
 * and reset callbacks, and the facts known about the loaded block. The table fills itself with the
 * known tags on first use, and registration appends new tags behind them. The lookups by index go
 * through offsets kept in the state and the header, so these must be filled first, and the block
 * must stay in memory while its texts are in use.
 */
#include "Core/GameData.h"

#include <cstring>

namespace {

// The tags the walk knows, in the order in which their table resets run
// before a walk (sounds, sprites, backgrounds, paths, scripts, fonts, time
// lines, objects, rooms, then the options).
const char* const kKnownTags[] = {
    "SOND", "SPRT", "BGND", "PATH", "SCPT", "FONT", "TMLN", "OBJT", "ROOM", "OPTN", "GEN8",
    "GEN7", "GENL", "LANG", "EXTN", "AGRP", "GLOB", "SHDR", "TPAG", "TXTR", "AUDO", "EMBI",
    "CODE", "FUNC", "STRG", "VARI", "DAFL", "HELP", "RASP", "PSPS", "STAT",
};

constexpr int kMaxSlots = 64;
GameDataChunkSlot g_Slots[kMaxSlots];
int g_SlotCount = 0;

GameDataState g_State;
GameDataHeader g_Header;

// A slot count of zero means the table is not filled yet, so registration and lookup may come in
// any order.
void EnsureTable() {
    if (g_SlotCount != 0) return;
    for (const char* tag : kKnownTags) {
        GameDataChunkSlot& slot = g_Slots[g_SlotCount++];
        std::memcpy(slot.tag, tag, 5);
        slot.reader = nullptr;
        slot.init = nullptr;
    }
}

GameDataChunkSlot* FindSlot(const char* tag) {
    EnsureTable();
    // Compares four bytes without looking for a NUL, so the caller's tag must have at least four
    // readable bytes.
    for (int i = 0; i < g_SlotCount; ++i) {
        if (std::memcmp(g_Slots[i].tag, tag, 4) == 0) return &g_Slots[i];
    }
    return nullptr;
}

}  // namespace

bool GameData_RegisterChunk(const char* tag, GameDataChunkReader reader, GameDataChunkInit init) {
    // With exactly four characters, the five-byte copy below takes the terminating NUL along.
    if (tag == nullptr || std::strlen(tag) != 4) return false;
    GameDataChunkSlot* slot = FindSlot(tag);
    if (slot == nullptr) {
        if (g_SlotCount == kMaxSlots) return false;
        slot = &g_Slots[g_SlotCount++];
        std::memcpy(slot->tag, tag, 5);
        slot->init = nullptr;
    }
    slot->reader = reader;
    // A null init keeps the reset registered earlier, whereas the reader is replaced even by null.
    if (init != nullptr) slot->init = init;
    return true;
}

int GameData_ChunkSlotCount() {
    EnsureTable();
    return g_SlotCount;
}

const GameDataChunkSlot* GameData_ChunkSlot(int index) {
    EnsureTable();
    return index >= 0 && index < g_SlotCount ? &g_Slots[index] : nullptr;
}

const GameDataChunkSlot* GameData_FindChunkSlot(const char* tag) { return FindSlot(tag); }

void GameData_ClearChunkReaders() {
    // The rebuild reuses the same array, so a slot pointer handed out earlier may later show
    // another tag.
    g_SlotCount = 0;
    EnsureTable();
}

bool GameData_FindChunk(const GameDataView& block, const char* tag, GameDataChunk* out) {
    if (block.base == nullptr || tag == nullptr || std::strlen(tag) != 4) return false;
    // Starts behind the eight-byte outer header. A chunk header at 8 with length 20 puts the data
    // at 16 and the next header at 36.
    for (uint32_t pos = 8; block.size >= 8 && pos <= block.size - 8;) {
        uint32_t length = 0;
        std::memcpy(&length, block.base + pos + 4, 4);
        // The loop condition keeps this subtraction from wrapping, and the check keeps the next
        // position inside the block.
        if (length > block.size - pos - 8) return false;
        if (std::memcmp(block.base + pos, tag, 4) == 0) {
            out->block = block;
            std::memcpy(out->tag, tag, 5);
            out->offset = pos + 8;
            out->size = length;
            return true;
        }
        pos += 8 + length;
    }
    return false;
}

const GameDataState& GameData_State() { return g_State; }
const GameDataHeader& GameData_Header() { return g_Header; }
GameDataState& GameData_EditState() { return g_State; }
GameDataHeader& GameData_EditHeader() { return g_Header; }

uint32_t GameData_RoomOrderCount() { return g_Header.roomOrderCount; }

int32_t GameData_RoomOrderEntry(uint32_t index) {
    // roomOrderOffset names the first entry itself, not a count before it, so entry 3 lies 12
    // bytes further on.
    if (index >= g_Header.roomOrderCount || g_State.block == nullptr) return -1;
    int32_t room = -1;
    std::memcpy(&room, g_State.block + g_Header.roomOrderOffset + 4 * index, 4);
    return room;
}

int32_t GameData_GlobEntry(uint32_t index) {
    if (index >= g_State.globCount || g_State.block == nullptr) return -1;
    int32_t id = -1;
    std::memcpy(&id, g_State.block + g_State.globListOffset + 4 * index, 4);
    return id;
}

const char* GameData_String(uint32_t index) {
    if (index >= g_State.stringCount || g_State.block == nullptr) return nullptr;
    GameDataView view{g_State.block, g_State.size};
    uint32_t record = view.Entry(g_State.stringListOffset, index);
    // A list slot points at the string's length field, so the text begins four bytes later.
    return record == 0 ? nullptr : reinterpret_cast<const char*>(g_State.block + record + 4);
}
