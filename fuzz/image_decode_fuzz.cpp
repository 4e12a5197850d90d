// The PNG, JPEG and GIF decoders over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Graphics_API/Image_Decode.h"
#include "Platform/MemoryManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy, so that any read past the end is caught.
    std::vector<uint8_t> bytes(data, data + size);
    int w, h;
    PNG_DecodeToPixels(bytes.data(), bytes.size(), &w, &h, false);
    PNG_ReleaseDecoder();
    PNG_ReadSize(bytes.data(), bytes.size(), &w, &h, true);
    MemFree(JPEG_Decode(bytes.data(), bytes.size(), &w, &h));
    MemFree(GIF_Decode(bytes.data(), bytes.size(), &w, &h));
    MemFree(Image_Decode(bytes.data(), bytes.size(), &w, &h));
    return 0;
}
