// The PATH reader over arbitrary bytes (framing in ChunkFuzzInput.h), then
// position queries and edits over whatever it built.
#include <initializer_list>

#include "ChunkFuzzInput.h"
#include "Path/Path_Class.h"
#include "Path/Path_Main.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ChunkFuzzInput in;
    GameDataChunk chunk;
    if (!ChunkFuzz_Split(data, size, &in) || !ChunkFuzz_Chunk(in, "PATH", &chunk)) return 0;
    if (Path_LoadChunk(chunk)) {
        for (int i = 0; i < Path_Count(); i++) {
            CPathClass* p = Path_Get(i);
            if (!p) continue;
            for (float f : {-0.5f, 0.0f, 0.3f, 0.5f, 1.0f}) p->GetX(f);
            p->Rotate(33);
            p->Append(p);
            p->Reverse();
            Path_Find(Path_GetName(i));
        }
    }
    Path_Free();
    GameData_ClearError();
    return 0;
}
