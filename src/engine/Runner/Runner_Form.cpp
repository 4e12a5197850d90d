#include "Runner/Runner_Form.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Code/BuiltinTable.h"
#include "Code/CompiledGameLink.h"
#include "Code/Console.h"
#include "Core/RunFlags.h"
#include "Core/TexturePages.h"
#include "Graphics_API/PageDecode.h"
#include "Language/Language_Manager.h"
#include "Object/Object_Main.h"
#include "Option/Option_Main.h"
#include "Room/Room_Main.h"
#include "Runner/BytecodeChunks.h"
#include "Script/Script_Main.h"
#include "Timeline/Timeline_Main.h"

namespace {

bool IgnoreChunk(const GameDataChunk&) { return true; }
bool ReadGlob(const GameDataChunk& chunk);
bool ReadHeader700(const GameDataChunk& chunk);

// The loader's own readers, put into the chunk registry before its first
// walk; a reader (or table reset) an area registered first for one of these
// tags stays.
const GameDataChunkSlot kOwnReaders[] = {
    {"SCPT", Script_LoadChunk, Script_FreeAll},
    {"TMLN", TimeLine_LoadChunk, TimeLine_InitTables},
    {"OBJT", Object_LoadChunk, Object_InitTable},
    {"ROOM", Room_LoadChunk, Room_InitTables},
    {"OPTN", Options_ReadChunk, Option_InitDefaults},
    {"GEN8", GameData_ReadHeader, nullptr},
    {"GEN7", ReadHeader700, nullptr},
    {"GENL", ReadHeader700, nullptr},
    {"LANG", Language_LoadChunk, Language_Free},
    {"GLOB", ReadGlob, nullptr},
    {"TPAG", GameData_ReadTexturePageEntries, GameData_ReleaseTexturePages},
    {"TXTR", GameData_ReadTexturePages, nullptr},
    {"CODE", Code_LoadChunk, nullptr},
    {"FUNC", Func_LoadChunk, nullptr},
    {"STRG", IgnoreChunk, nullptr},
    {"VARI", IgnoreChunk, nullptr},
    {"DAFL", IgnoreChunk, nullptr},
    {"HELP", IgnoreChunk, nullptr},
    {"RASP", IgnoreChunk, nullptr},
    {"PSPS", IgnoreChunk, nullptr},
    {"STAT", IgnoreChunk, nullptr},
};
bool g_OwnReadersIn = false;

void EnsureOwnReaders() {
    if (g_OwnReadersIn) return;
    g_OwnReadersIn = true;
    for (const GameDataChunkSlot& own : kOwnReaders) {
        const GameDataChunkSlot* slot = GameData_FindChunkSlot(own.tag);
        GameData_RegisterChunk(own.tag, slot != nullptr && slot->reader != nullptr ? slot->reader : own.reader,
                               slot != nullptr && slot->init != nullptr ? slot->init : own.init);
    }
}

GameDataState& g_State = GameData_EditState();
GameDataHeader& g_Header = GameData_EditHeader();
void (*g_RegisterBuiltins)() = nullptr;
bool g_InAWindow = false;
bool g_ChildGame = false;
bool g_DebugOutput = false;

const char* const kDefaultDisplayName = "Made with Kestrune: Quelva";

// Progress texts: the debug console, silent unless "-debugoutput" asked.
void DebugPrint(const char* format, ...) KESTRUNE_PRINTF(1, 2);
void DebugPrint(const char* format, ...) {
    if (!g_DebugOutput) return;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    g_DebugConsole.Output("%s", text);
}

// Tags come from outside bytes: keep them printable in messages.
void PrintableTag(const uint8_t* bytes, char out[5]) {
    for (int i = 0; i < 4; ++i) out[i] = (bytes[i] >= 0x20 && bytes[i] < 0x7f) ? static_cast<char>(bytes[i]) : '?';
    out[4] = 0;
}

// Checks the container and calls `visit` for every chunk, in file order.
// A container whose sizes do not add up fails before any chunk is visited.
template <typename Visit>
bool WalkChunks(uint8_t* block, uint32_t size, Visit visit) {
    GameData_SetErrorContext("FORM");
    if (block == nullptr || size < 8) return GameData_Fail("the game data is missing or shorter than its header");
    if (std::memcmp(block, "FORM", 4) != 0) return GameData_Fail("the game data does not start with \"FORM\"");
    uint32_t outer = 0;
    std::memcpy(&outer, block + 4, 4);
    if (outer != size - 8) {
        return GameData_Fail("the container says %u bytes follow its header, but %u do", outer, size - 8);
    }
    // Check every chunk header before any reader runs, so that a truncated
    // or bit-flipped block is refused as a whole.
    for (uint32_t pos = 8; pos < size;) {
        char tag[5];
        if (size - pos < 8) return GameData_Fail("a chunk header at offset %u is cut off", pos);
        PrintableTag(block + pos, tag);
        uint32_t length = 0;
        std::memcpy(&length, block + pos + 4, 4);
        if (length > size - pos - 8) {
            return GameData_Fail("chunk %s at offset %u claims %u bytes, but only %u remain", tag, pos, length,
                                 size - pos - 8);
        }
        pos += 8 + length;
    }
    GameDataView view{block, size};
    for (uint32_t pos = 8; pos < size;) {
        GameDataChunk chunk;
        chunk.block = view;
        PrintableTag(block + pos, chunk.tag);
        std::memcpy(&chunk.size, block + pos + 4, 4);
        chunk.offset = pos + 8;
        pos = chunk.End();
        GameData_SetErrorContext(chunk.tag);
        if (!visit(chunk)) return false;
    }
    GameData_SetErrorContext("");
    return true;
}

// Reads and checks every header field the engine uses. Shared by the
// pre-scan and the walk.
bool ReadHeaderFields(const GameDataChunk& chunk, GameDataHeader* h) {
    const GameDataView& v = chunk.block;
    const uint32_t at = chunk.offset;
    *h = GameDataHeader{};
    h->displayName = kDefaultDisplayName;
    h->functionClassifications = ~0ull;
    if (chunk.size < 60) return GameData_Fail("the header is %u bytes, too short for its fields", chunk.size);

    uint8_t flag = 0, version = 0;
    v.U8(at, &flag);
    v.U8(at + 1, &version);
    h->debuggerOff = flag != 0;
    h->formatVersion = version;

    // The fields each format version adds, and where its room order lies.
    uint32_t fixed = 60, roomOrderAt = 36;
    if (version >= 8) fixed = 100, roomOrderAt = 100;
    if (version >= 10) fixed = 104, roomOrderAt = 104;
    if (version >= 11) fixed = 112, roomOrderAt = 112;
    if (version >= 12) fixed = 120, roomOrderAt = 120;
    if (version >= 13) fixed = 124, roomOrderAt = 124;
    if (version >= 14) fixed = 128, roomOrderAt = 128;
    if (chunk.size < fixed || chunk.size - 4 < roomOrderAt) {
        return GameData_Fail("the header is %u bytes, too short for format version %d", chunk.size, version);
    }

    bool ok = v.StringAt(at + 4, &h->fileName) && v.StringAt(at + 8, &h->configName) &&
              v.U32(at + 12, &h->lastObjectId) && v.U32(at + 16, &h->lastTileId) && v.I32(at + 20, &h->gameId) &&
              v.StringAt(at + 40, &h->gameName) && v.U32(at + 44, &h->major) && v.U32(at + 48, &h->minor) &&
              v.U32(at + 52, &h->release) && v.U32(at + 56, &h->build);
    if (!ok) return false;
    std::memcpy(h->guid, v.At(at + 24), 16);

    if (version >= 8) {
        v.U32(at + 60, &h->windowWidth);
        v.U32(at + 64, &h->windowHeight);
        v.U32(at + 68, &h->infoFlags);
        std::memcpy(h->identification, v.At(at + 72), 20);
        v.U64(at + 92, &h->timestamp);
        if (g_InAWindow) h->infoFlags &= ~GameInfo_FullScreen;
    }
    if (version >= 10) {
        const char* display = nullptr;
        if (!v.StringAt(at + 100, &display)) return false;
        if (display != nullptr) h->displayName = display;
    }
    if (version >= 11) v.U64(at + 104, &h->activeTargets);
    if (version >= 12) v.U64(at + 112, &h->functionClassifications);
    if (version >= 13) v.I32(at + 120, &h->steamAppId);
    if (version >= 14) v.U32(at + 124, &h->debuggerPort);

    uint32_t count = 0;
    v.U32(at + roomOrderAt, &count);
    if ((chunk.size - roomOrderAt - 4) / 4 < count) {
        return GameData_Fail("the room order claims %u rooms, more than the header holds", count);
    }
    h->roomOrderCount = count;
    h->roomOrderOffset = at + roomOrderAt + 4;

    // The version-2 header block: five 64-bit values, then the frame rate.
    if (version > 13 && h->major >= 2) {
        uint32_t after = roomOrderAt + 4 + 4 * count;
        if (chunk.size - after < 44) return GameData_Fail("the header's version-2 block is cut off");
        v.F32(at + after + 40, &h->framesPerSecond);
    }
    return true;
}

bool ReadGlob(const GameDataChunk& chunk) {
    uint32_t count = 0;
    chunk.block.U32(chunk.offset, &count);
    if (chunk.size < 4 || (chunk.size - 4) / 4 < count) {
        return GameData_Fail("%u global initialisation codes do not fit in %u bytes", count, chunk.size);
    }
    g_State.globCount = count;
    g_State.globListOffset = chunk.offset + 4;
    return true;
}

bool ReadHeader700(const GameDataChunk& chunk) {
    g_State.versionCode = 700;
    return GameData_ReadHeader(chunk);
}

// STRG: a list of offsets to {u32 length, bytes, NUL}; checked whole so that
// its users can take the texts as they are.
bool ScanStrings(const GameDataChunk& chunk) {
    uint32_t count = 0;
    if (chunk.size < 4) return GameData_Fail("the string list is cut off");
    if (!chunk.block.List(chunk.offset, &count)) return false;
    if (4 + 4 * static_cast<uint64_t>(count) > chunk.size) {
        return GameData_Fail("%u strings do not fit in %u bytes", count, chunk.size);
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t record = chunk.block.Entry(chunk.offset, i);
        const char* text = nullptr;
        if (record != 0 && !chunk.block.String(record + 4, &text)) return false;
    }
    g_State.stringCount = count;
    g_State.stringListOffset = chunk.offset;
    return true;
}

bool ScanCode(const GameDataChunk& chunk) {
    uint32_t count = 0;
    if (chunk.size < 4) return GameData_Fail("the code list is cut off");
    if (!chunk.block.List(chunk.offset, &count)) return false;
    if (4 + 4 * static_cast<uint64_t>(count) > chunk.size) {
        return GameData_Fail("%u code entries do not fit in %u bytes", count, chunk.size);
    }
    g_State.hasCode = true;
    g_GameRunsBytecode = count > 0;
    g_State.codeCount = count;
    g_State.codeListOffset = chunk.offset;
    return true;
}

bool PreScanChunk(const GameDataChunk& chunk, bool* sawHeader) {
    if (chunk.size == 0) return true;
    const char* t = chunk.tag;
    if (!std::strcmp(t, "GEN8") || !std::strcmp(t, "GEN7") || !std::strcmp(t, "GENL")) {
        DebugPrint("Get Header Information\n");
        if (!ReadHeaderFields(chunk, &g_Header)) return false;
        *sawHeader = true;
        g_State.headerOffset = chunk.offset;
        g_State.newCodeFormats = g_Header.formatVersion >= 15;
        g_State.versionCode = 800;
        g_State.scriptObjectMode = (g_Header.infoFlags & GameInfo_ScriptObjects) != 0;
        g_State.steamOn = (g_Header.infoFlags & GameInfo_SteamOn) != 0 || g_ChildGame;
        DebugPrint("InitKSLFunctions\n");
        g_State.layerMode = g_Header.major >= 2;
        LayerMode = g_State.layerMode;
        if (g_RegisterBuiltins) g_RegisterBuiltins();
        return true;
    }
    if (!std::strcmp(t, "CODE")) {
        DebugPrint("Code_Load()\n");
        return ScanCode(chunk);
    }
    if (!std::strcmp(t, "STRG")) {
        DebugPrint("ID_STRG\n");
        return ScanStrings(chunk);
    }
    if (!std::strcmp(t, "VARI")) {
        DebugPrint("VARI_Load()\n");
        if (!VARI_Load(chunk)) return false;
        g_State.variOffset = chunk.offset;
        g_State.variWords = chunk.size / 4;
        return true;
    }
    return true;
}

}  // namespace

void GameData_ResetChunkReaders() {
    GameData_ClearChunkReaders();
    g_OwnReadersIn = false;
    EnsureOwnReaders();
}

bool GameData_PreScan(uint8_t* block, uint32_t size) {
    GameData_ClearError();
    LayerMode = false;
    g_GameRunsBytecode = false;
    g_State = GameDataState{};
    g_Header = GameDataHeader{};
    g_Header.displayName = kDefaultDisplayName;
    g_State.block = block;
    g_State.size = size;
    bool sawHeader = false;
    bool ok = WalkChunks(block, size, [&](const GameDataChunk& chunk) { return PreScanChunk(chunk, &sawHeader); });
    if (ok && !sawHeader) {
        GameData_SetErrorContext("FORM");
        ok = GameData_Fail("the game data has no header chunk (GEN8)");
    }
    GameData_SetErrorContext("");
    return ok;
}

bool GameData_LoadChunks(uint8_t* block, uint32_t size) {
    GameData_ClearError();
    DebugPrint("initialise everything!\n");
    EnsureOwnReaders();
    for (int i = 0; i < GameData_ChunkSlotCount(); ++i) {
        if (GameData_ChunkSlot(i)->init) GameData_ChunkSlot(i)->init();
    }
    CompiledGameLink_PrepareVariables();

    g_State.block = block;
    g_State.size = size;
    g_State.loadResult = true;
    bool ok = WalkChunks(block, size, [](const GameDataChunk& chunk) {
        DebugPrint("Process Chunk: %s   %u\n", chunk.tag, chunk.size);
        if (chunk.size == 0) return true;
        const GameDataChunkSlot* slot = GameData_FindChunkSlot(chunk.tag);
        if (slot == nullptr) {
            // Keep walking so that every unknown tag is named; the load fails at the end.
            int32_t word = 0;
            std::memcpy(&word, chunk.Data() - 8, 4);
            g_OutputConsole.Output("unknown Chunk %s:%d\n", chunk.tag, word);
            GameData_Fail("unknown chunk tag (%d)", word);
            g_State.loadResult = false;
            return true;
        }
        if (slot->reader == nullptr) {
            DebugPrint("no reader for chunk %s\n", chunk.tag);
            return true;
        }
        return slot->reader(chunk);
    });
    if (!ok) g_State.loadResult = false;
    if (g_State.loadResult && !Bytecode_CheckLoaded(GameDataView{block, size})) g_State.loadResult = false;
    GameData_SetErrorContext("");
    if (g_State.loadResult) CompiledGameLink_ResolveNames();
    return g_State.loadResult;
}

bool GameData_ReadHeader(const GameDataChunk& chunk) {
    if (!ReadHeaderFields(chunk, &g_Header)) return false;
    g_State.headerOffset = chunk.offset;
    if (g_State.versionCode == 0) g_State.versionCode = 800;
    return true;
}

void GameData_Release() {
    PageDecode_Stop();  // its workers read the block
    LayerMode = false;
    g_State = GameDataState{};
    g_Header = GameDataHeader{};
    g_Header.displayName = kDefaultDisplayName;
    GameData_ReleaseTexturePages();
    Language_Free();
    Bytecode_FreeAll();  // the bodies point into the block
}

void GameData_SetBuiltinRegistration(void (*registerAll)()) { g_RegisterBuiltins = registerAll; }

void GameData_SetLoadOptions(bool inAWindow, bool childGame) {
    g_InAWindow = inAWindow;
    g_ChildGame = childGame;
}

void GameData_SetDebugOutput(bool on) { g_DebugOutput = on; }
