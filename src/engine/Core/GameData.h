#pragma once
// The game data as every area sees it: the chunk registry through which each
// area registers the reader of its chunk, and what the loader keeps about the
// loaded block (its header facts, string table and code positions).
//
//     static bool Object_LoadChunk(const GameDataChunk& chunk) { ... }
//     GameData_RegisterChunk("OBJT", Object_LoadChunk, Object_InitTable);
//
// A reader gets the chunk's place in the block and reads it with the checked
// reads of GameDataView; it returns false after GameData_Fail() when the data
// is bad, which fails the load with a message naming the chunk. The loader
// (Runner/Runner_Form.h) walks the block and fills the state.

#include <cstdint>

#include "Core/GameDataView.h"

struct GameDataChunk {
    GameDataView block;   // the whole game data: offsets inside chunks count from its start
    char tag[5];          // e.g. "OBJT"
    uint32_t offset;      // where the chunk's data starts in the block
    uint32_t size;        // length of the chunk's data

    uint8_t* Data() const { return block.base + offset; }
    uint32_t End() const { return offset + size; }
};

// Returns false (after GameData_Fail) when the chunk cannot be read.
using GameDataChunkReader = bool (*)(const GameDataChunk& chunk);
// Empties a subsystem's tables before a walk.
using GameDataChunkInit = void (*)();

// Sets the reader (and optionally the table reset) of a tag, replacing any
// earlier one. A tag the walk does not know yet is added. False only when the
// table is full or the tag is not four characters.
bool GameData_RegisterChunk(const char* tag, GameDataChunkReader reader, GameDataChunkInit init = nullptr);
// The first chunk with that tag in a game data block, whatever the order the
// walk reads them in; false when the block has none (or its headers do not
// fit).
bool GameData_FindChunk(const GameDataView& block, const char* tag, GameDataChunk* out);

// The registry in walk order: the known tags first, in the order in which
// their table resets run before a walk, then the tags added by registration.
int GameData_ChunkSlotCount();
struct GameDataChunkSlot {
    char tag[5];
    GameDataChunkReader reader;  // null: a known tag whose area has no reader yet
    GameDataChunkInit init;
};
// Slot i (i < GameData_ChunkSlotCount()); null for a tag the registry does
// not hold.
const GameDataChunkSlot* GameData_ChunkSlot(int index);
const GameDataChunkSlot* GameData_FindChunkSlot(const char* tag);
// Every known tag back without a reader; registered tags are dropped.
void GameData_ClearChunkReaders();

// Header facts (GEN8). Texts point into the game data.
struct GameDataHeader {
    bool debuggerOff;
    int formatVersion;            // the byte at offset 1
    const char* fileName;
    const char* configName;
    uint32_t lastObjectId;
    uint32_t lastTileId;
    int32_t gameId;
    uint8_t guid[16];
    const char* gameName;
    uint32_t major, minor, release, build;
    uint32_t windowWidth, windowHeight;
    uint32_t infoFlags;
    uint8_t identification[20];
    uint64_t timestamp;
    const char* displayName;      // "Made with Kestrune: Quelva" when the header has none
    uint64_t activeTargets;
    uint64_t functionClassifications;
    int32_t steamAppId;
    uint32_t debuggerPort;
    uint32_t roomOrderCount;
    uint32_t roomOrderOffset;     // offset of the first room index in the block (s32 each)
    float framesPerSecond;        // version-2 header block; 0 without one
};

// Info flag bits of the header read by the engine.
enum : uint32_t {
    GameInfo_FullScreen = 0x1,
    GameInfo_SteamOn = 0x1000,
    GameInfo_AppDataSaveArea = 0x2000,
    GameInfo_ScriptObjects = 0x8000,
};

// What the pre-scan and the walk keep about the loaded block.
struct GameDataState {
    uint8_t* block;
    uint32_t size;
    uint32_t headerOffset;        // of the GEN8 data; 0 before it was seen
    int versionCode;              // 800 for GEN8, 700 for GEN7 and GENL
    bool newCodeFormats;          // format version 15 or more
    bool layerMode;               // GEN8 major version 2 or more
    bool scriptObjectMode;        // info flag 0x8000
    bool steamOn;
    bool hasCode;                 // a CODE chunk with data exists
    uint32_t codeCount, codeListOffset;
    uint32_t stringCount, stringListOffset;
    uint32_t variOffset, variWords;
    uint32_t globCount, globListOffset;   // the global initialisation code ids
    uint32_t tpagOffset, tpagSize;        // the TPAG chunk's data
    bool loadResult;
};

const GameDataState& GameData_State();
const GameDataHeader& GameData_Header();
// The room order from the header: count and the room index at a position.
uint32_t GameData_RoomOrderCount();
int32_t GameData_RoomOrderEntry(uint32_t index);
// Code id of global initialisation entry i (i < GameData_State().globCount).
int32_t GameData_GlobEntry(uint32_t index);
// The string table (STRG): text of entry i, null for an empty entry.
const char* GameData_String(uint32_t index);

// The loader's handles on the state and the header, which it fills.
GameDataState& GameData_EditState();
GameDataHeader& GameData_EditHeader();
