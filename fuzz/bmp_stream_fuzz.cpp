// BMP streams read into bitmaps.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Graphics/Graphics_Bitmap32.h"
#include "Graphics/TBitmap.h"

// Feeds the input to the stream loader; only a bitmap that loads is then converted and copied.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Exactly the input's length, with no terminator or padding added.
    std::vector<uint8_t> bytes(data, data + size);
    TBitmap bitmap;
    if (bitmap.LoadFromStream(bytes.data(), bytes.size())) {
        CBitmap32 b;
        b.ConstructFromTBitmap(&bitmap, true, true);
        TBitmap copy;
        copy.Assign(&bitmap);
    }
    return 0;
}
