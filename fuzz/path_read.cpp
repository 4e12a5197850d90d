// The PATH reader over arbitrary bytes (framing in ChunkFuzzInput.h), then
// position queries and edits over whatever it built.
#include <initializer_list>

#include "ChunkFuzzInput.h"
#include "Path/Path_Class.h"
#include "Path/Path_Main.h"
#include "Runner/Runner_Form.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ChunkFuzzInput in;
    if (!ChunkFuzz_Split(data, size, &in) || in.size > UINT32_MAX) return 0;
    if (in.start > in.size || in.length > in.size - in.start) return 0;
    GameDataChunk chunk;
    chunk.block = GameDataView{const_cast<uint8_t*>(in.data), static_cast<uint32_t>(in.size)};
    chunk.tag[0] = 'P', chunk.tag[1] = 'A', chunk.tag[2] = 'T', chunk.tag[3] = 'H', chunk.tag[4] = 0;
    chunk.offset = in.start;
    chunk.size = in.length;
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
