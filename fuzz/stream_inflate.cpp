// Compressed stream data inflated by the memory stream, and a number read
// from a file object over the same bytes.
#include <cstddef>
#include <cstdint>

#include "Buffer/LoadSaveFile.h"
#include "Support/Support_Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CStream stream(0);
    stream.Write(data, size);
    stream.SetPosition(0);
    CStream_Delete(stream.Decompress());

    LoadSaveFile* file = LoadSaveFile_OpenFromMemory(data, int32_t(size));
    double value;
    while (!LoadSaveFile_AtEnd(file))
        if (LoadSaveFile_ReadReal(file, &value) == 0) LoadSaveFile_ReadChar(file);
    LoadSaveFile_Close(file);
    return 0;
}
