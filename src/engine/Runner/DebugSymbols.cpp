#include "Runner/DebugSymbols.h"

#include <cstdint>
#include <cstring>

#include "Code/DebugInfo.h"
#include "Runner/Runner_Load.h"

namespace {

// One chunk of the file: its data and its offset list.
struct Chunk {
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    const char* tag = "";

    uint32_t Word(uint32_t at) const {
        uint32_t w;
        std::memcpy(&w, data + at, 4);
        return w;
    }
    // The offset of a code index's record, 0 when it has none.
    uint32_t EntryOffset(int32_t codeIndex) const {
        if (data == nullptr || codeIndex < 0 || length < 4) return 0;
        uint32_t count = Word(0);
        if (uint32_t(codeIndex) >= count || (uint64_t(codeIndex) + 2) * 4 > length) return 0;
        return Word(4 + uint32_t(codeIndex) * 4);
    }
};

Chunk ChunkOf(uint32_t listOffset, uint32_t length, const char* tag) {
    Chunk c;
    const LoadedGame& game = g_LoadedGame;
    if (game.debugSymbols == nullptr || listOffset < 4 || uint64_t(listOffset) - 4 + length > game.debugSymbolsSize)
        return c;
    c.data = game.debugSymbols + listOffset - 4;
    c.length = length;
    c.tag = tag;
    return c;
}

bool Fail(std::string* error, const char* tag, int32_t codeIndex, const char* what) {
    if (error) *error = std::string(tag) + " entry of code " + std::to_string(codeIndex) + ": " + what;
    return false;
}

}  // namespace

bool DebugSymbols_ForCode(int32_t codeIndex, CodeDebugData* out, std::string* error) {
    *out = CodeDebugData{};
    const LoadedGame& game = g_LoadedGame;
    Chunk info = ChunkOf(game.debugInfoOffset, game.debugInfoLength, "DBGI");
    Chunk scripts = ChunkOf(game.debugScriptsOffset, game.debugScriptsLength, "SCPT");

    CodeDebugData found;
    if (uint32_t at = info.EntryOffset(codeIndex)) {
        if (at % 4 != 0 || uint64_t(at) + 4 > info.length) return Fail(error, info.tag, codeIndex, "line table outside the chunk");
        uint32_t words = info.Word(at);
        if (words % 2 != 0 || words > (info.length - at - 4) / 4)
            return Fail(error, info.tag, codeIndex, "line table outside the chunk");
        // A chunk of odd length before this one shifts the table off its word
        // boundary; it is refused rather than read as words from there.
        const uint8_t* table = info.data + at + 4;
        if (reinterpret_cast<uintptr_t>(table) % alignof(VMLineEntry) != 0)
            return Fail(error, info.tag, codeIndex, "line table not on a word boundary");
        const auto* lines = reinterpret_cast<const VMLineEntry*>(table);
        for (uint32_t i = 1; i < words / 2; ++i)
            if (lines[i].codeOffset < lines[i - 1].codeOffset)
                return Fail(error, info.tag, codeIndex, "code offsets out of order");
        found.lines = lines;
        found.lineWords = int32_t(words);
    }
    if (uint32_t at = scripts.EntryOffset(codeIndex)) {
        if (at % 4 != 0 || at >= scripts.length ||
            std::memchr(scripts.data + at, 0, scripts.length - at) == nullptr)
            return Fail(error, scripts.tag, codeIndex, "source text outside the chunk");
        found.source = reinterpret_cast<const char*>(scripts.data + at);
    }
    *out = found;
    return true;
}
