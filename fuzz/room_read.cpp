// The ROOM reader over arbitrary bytes (framing in ChunkFuzzInput.h).
#include <string>

#include "ChunkFuzzInput.h"
#include "Room/Room_Main.h"
#include "Script/Code_Class.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ChunkFuzzInput in;
    if (!ChunkFuzz_Split(data, size, &in)) return 0;
    std::string error;
    Room_Load(in.data, in.size, in.start, in.length, 16, &error);
    Room_FreeAll();
    CodeList_FreeAll();
    return 0;
}
