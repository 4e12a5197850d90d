// The EXTN reader over arbitrary bytes (framing in ChunkFuzzInput.h), then
// the name look-up over whatever it built.
#include "ChunkFuzzInput.h"
#include "Extension/Extension_Main.h"
#include "Runner/Runner_Form.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ChunkFuzzInput in;
    if (!ChunkFuzz_Split(data, size, &in) || in.size > UINT32_MAX) return 0;
    if (in.start > in.size || in.length > in.size - in.start) return 0;
    GameDataChunk chunk;
    chunk.block = GameDataView{const_cast<uint8_t*>(in.data), static_cast<uint32_t>(in.size)};
    chunk.tag[0] = 'E', chunk.tag[1] = 'X', chunk.tag[2] = 'T', chunk.tag[3] = 'N', chunk.tag[4] = 0;
    chunk.offset = in.start;
    chunk.size = in.length;
    if (Extension_LoadChunk(chunk)) Extension_FindFunction("steam_net_update");
    Extension_FreeAll();
    GameData_ClearError();
    return 0;
}
