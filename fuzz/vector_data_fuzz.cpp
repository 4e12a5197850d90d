// Vector sprite data (the body of a vector sprite file) read on the null
// device, as a sprite from a file and as one from the game data.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "NullGraphicsStart.h"
#include "Sprite/Sprite_Class.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!Fuzz_StartNullGraphics()) return 0;
    // An exact-size copy, so that any read past the end is caught.
    std::vector<uint8_t> bytes(data, data + size);
    for (bool fromGameData : {false, true}) {
        CSprite sprite;
        sprite.vector_from_game_data = fromGameData;
        sprite.LoadVectorData(bytes.data(), bytes.size(), 1, 2);
    }
    return 0;
}
