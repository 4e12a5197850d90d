// A debug-symbol file from arbitrary bytes: its chunks, then every code
// index's line table and source text, and the line lookups over them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "Code/DebugInfo.h"
#include "Platform/MemoryManager.h"
#include "Runner/DebugSymbols.h"
#include "Runner/Runner_Load.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    auto* bytes = static_cast<uint8_t*>(MemAlloc(size + 1));
    std::memcpy(bytes, data, size);
    LoadedGame& game = g_LoadedGame;
    game = LoadedGame{};
    Runner_TakeDebugSymbols(game, bytes, uint32_t(size));
    for (int32_t code = -1; code < 64; ++code) {
        CodeDebugData debug;
        std::string why;
        if (!DebugSymbols_ForCode(code, &debug, &why)) continue;
        for (int32_t offset : {0, 4, 64, 1 << 20}) {
            const VMLineEntry* entry = DebugInfo_FindLineEntry(debug.lines, debug.lineWords, offset);
            char* name = nullptr;
            DebugInfo_GetLineNumber(entry, debug.source, &name);
            MemFree(name);
            DebugInfo_GetSourceLine(entry, debug.source);
        }
    }
    if (game.debugSymbols) MemFree(game.debugSymbols);
    game = LoadedGame{};
    return 0;
}
