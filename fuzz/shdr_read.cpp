// The SHDR reader over arbitrary bytes (framing in ChunkFuzzInput.h), then
// name lookups over whatever it built.
#include "ChunkFuzzInput.h"
#include "Graphics_API/ShaderM.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ChunkFuzzInput in;
    GameDataChunk chunk;
    if (!ChunkFuzz_Split(data, size, &in) || !ChunkFuzz_Chunk(in, "SHDR", &chunk)) return 0;
    if (Shader_LoadChunk(chunk)) {
        for (int i = 0; i < Shader_Count(); i++)
            Shader_Find(Shader_Get(i)->name.c_str());
    }
    Shader_FreeAll();
    GameData_ClearError();
    return 0;
}
