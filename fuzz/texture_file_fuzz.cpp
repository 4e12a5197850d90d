// Texture files ("RAW " blocks and image files) and the EMBI chunk, read on
// the null device.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "NullGraphicsStart.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/TexturePageEntry_Draw.h"
#include "Graphics_API/TexturesM.h"
#include "Runner/Runner_Form.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!Fuzz_StartNullGraphics()) return 0;
    std::vector<uint8_t> bytes(data, data + size);
    for (bool onDemand : {false, true}) {
        g_TexturesOnDemand = onDemand;
        std::vector<uint8_t> copy = bytes;
        int id = Texture_CreateFromChunk(copy.data(), static_cast<uint32_t>(copy.size()), 0);
        if (DeviceTexture* d = Texture_GetDevice(id)) DeviceTexture_EnsureCreated(d);
        Texture_Free(id);
    }
    g_TexturesOnDemand = false;
    // The same bytes as an EMBI chunk that fills a game data block.
    std::vector<uint8_t> block(8 + bytes.size());
    std::memcpy(block.data(), "FORM", 4);
    if (!bytes.empty()) std::memcpy(block.data() + 8, bytes.data(), bytes.size());
    GameDataChunk chunk{};
    chunk.block.base = block.data();
    chunk.block.size = static_cast<uint32_t>(block.size());
    std::memcpy(chunk.tag, "EMBI", 5);
    chunk.offset = 8;
    chunk.size = static_cast<uint32_t>(bytes.size());
    if (EmbeddedImages_Load(chunk)) {
        EmbeddedImages_Find("pt_shape", true);
        EmbeddedImages_Find("x", false);
    }
    EmbeddedImages_Free();
    return 0;
}
