// The OBJT reader over arbitrary bytes (framing in ChunkFuzzInput.h).
#include <string>

#include "ChunkFuzzInput.h"
#include "Object/ObjectLists.h"
#include "Object/Object_Main.h"
#include "Script/Code_Class.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ChunkFuzzInput in;
    if (!ChunkFuzz_Split(data, size, &in)) return 0;
    std::string error;
    int version = in.length & 0x80000000u ? 5 : 16;  // the top bit picks the older layout
    uint32_t length = in.length & 0x7FFFFFFF;
    if (Object_Load(in.data, in.size, in.start, length, version, &error)) ObjectLists_Rebuild();
    Object_FreeAll();
    ObjectLists_Free();
    return 0;
}
