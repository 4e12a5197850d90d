// The OBJT reader over arbitrary bytes: the input is a u32 chunk start, a
// u32 chunk length and the game data block.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Object/ObjectLists.h"
#include "Object/Object_Main.h"
#include "Runner/CompiledGameLink.h"
#include "Script/Code_Class.h"

static void Nothing(CInstance*, CInstance*) {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const CompiledScriptEntry entries[4] = {{"a", reinterpret_cast<CompiledFunction>(&Nothing)},
                                                   {"b", reinterpret_cast<CompiledFunction>(&Nothing)},
                                                   {"c", reinterpret_cast<CompiledFunction>(&Nothing)},
                                                   {"d", reinterpret_cast<CompiledFunction>(&Nothing)}};
    static CompiledGameLink link{};
    link.scripts = entries;
    link.compiledFunctionCount = 4;
    CompiledGameLink_SetCurrent(&link);
    if (size < 8) return 0;
    uint32_t start = data[0] | data[1] << 8 | data[2] << 16 | (uint32_t)data[3] << 24;
    uint32_t length = data[4] | data[5] << 8 | data[6] << 16 | (uint32_t)data[7] << 24;
    data += 8;
    size -= 8;
    std::string error;
    int version = length & 0x80000000u ? 5 : 16;  // the top bit picks the older layout
    length &= 0x7FFFFFFF;
    if (Object_Load(data, size, start, length, version, &error)) ObjectLists_Rebuild();
    Object_FreeAll();
    ObjectLists_Free();
    return 0;
}
