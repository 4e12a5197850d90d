// The game data loader on arbitrary bytes: the container walk and every
// chunk reader registered so far.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Background/Background_Main.h"
#include "Font/Font_Main.h"
#include "Path/Path_Main.h"
#include "Runner/Runner_Form.h"
#include "Sound/Audio_Main.h"
#include "Sprite/Sprite_Main.h"
#include "GameDataRelease.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool registered = (Sprite_RegisterChunkReader(), Font_RegisterChunkReader(),
                              Background_RegisterChunkReader(), Audio_RegisterChunkReaders(),
                              Path_RegisterChunkReader(), true);
    (void)registered;
    if (size > (1u << 24)) return 0;
    // The readers rewrite records in place, as they do in the game's block.
    std::vector<uint8_t> block(data, data + size);
    uint32_t n = static_cast<uint32_t>(block.size());
    if (GameData_PreScan(block.data(), n)) GameData_LoadChunks(block.data(), n);
    FuzzGameData_Release();
    return 0;
}
