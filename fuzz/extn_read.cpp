// The EXTN reader over arbitrary bytes (framing in ChunkFuzzInput.h), then
// the name look-up over whatever it built.
#include "ChunkFuzzInput.h"
#include "Extension/Extension_Main.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ChunkFuzzInput in;
    GameDataChunk chunk;
    if (!ChunkFuzz_Split(data, size, &in) || !ChunkFuzz_Chunk(in, "EXTN", &chunk)) return 0;
    if (Extension_LoadChunk(chunk)) Extension_FindFunction("steam_net_update");
    Extension_FreeAll();
    GameData_ClearError();
    return 0;
}
