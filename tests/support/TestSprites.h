#pragma once
// Real sprites for tests: frames made from a pixel pattern, loaded into the
// sprite list at a chosen index the way a sprite made at run time is (its
// own frame images, textures, entries, box and masks). Sprite_Init empties
// the list again.

#include <cstdint>
#include <functional>
#include <vector>

#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"

// The pixel (0xAARRGGBB) of frame `frame` at (x, y).
using TestSpritePixel = std::function<uint32_t(int frame, int x, int y)>;

inline uint32_t TestSprite_Solid(int, int, int) { return 0xFFFFFFFFu; }

// A sprite of `frames` frames of width x height at `index` (replacing what
// was there); the slots before it that do not exist yet are left empty.
// Opaque frames give the whole frame as the box and, when precise, solid
// masks.
inline CSprite* TestSprite_Put(int index, int width, int height, int xorigin, int yorigin, bool precise = false,
                               int frames = 1, const TestSpritePixel& pixel = TestSprite_Solid) {
    while (Sprite_Count() <= index) {
        int slot = Sprite_AddEmpty();
        if (slot != index) Sprite_Delete(slot);
    }
    if (!Sprite_Exists(index)) {
        // An empty slot takes a sprite through an assignment.
        int scratch = Sprite_AddEmpty();
        Sprite_Assign(index, scratch);
        Sprite_Delete(scratch);
    }
    std::vector<uint32_t> strip(static_cast<size_t>(width) * frames * height);
    for (int f = 0; f < frames; ++f)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) strip[static_cast<size_t>(y) * width * frames + f * width + x] = pixel(f, x, y);
    CSprite* sprite = Sprite_Get(index);
    sprite->LoadFromPixels(strip.data(), width * frames, height, frames, precise, true, false, xorigin, yorigin, true);
    sprite->index = index;
    sprite->name = Sprite_GetName(index);
    return sprite;
}
