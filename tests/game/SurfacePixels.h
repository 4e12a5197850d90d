#pragma once
// Reads a surface of the running game back from the device, or the game's
// window from the display, for tests that run in a window: pixels as
// 0xAARRGGBB, rows top to bottom.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Graphics/Graphics_Readback.h"
#include "Graphics/Graphics_Surface.h"
#include "Graphics/Graphics_Texture.h"
#include "Platform/MemoryManager.h"
#include "platform/Window.h"
#include "support/ScreenGrab.h"

namespace gametest {

struct Pixels {
    int width = 0, height = 0;
    std::vector<uint32_t> p;

    uint32_t At(int x, int y) const { return p[static_cast<size_t>(y) * width + x]; }
    static uint32_t Alpha(uint32_t c) { return c >> 24; }
    static uint32_t Rgb(uint32_t c) { return c & 0xFFFFFF; }
    // A colour channel: shift 16 red, 8 green, 0 blue.
    static int Channel(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }
    // Within `tolerance` of the colour (0xRRGGBB) in every channel.
    static bool Near(uint32_t c, uint32_t want, int tolerance) {
        for (int shift : {16, 8, 0}) {
            if (std::abs(Channel(c, shift) - Channel(want, shift)) > tolerance) return false;
        }
        return true;
    }
    // The yellow fencer's colours.
    static bool Yellow(uint32_t c) {
        return Channel(c, 16) > 150 && Channel(c, 8) > 150 && Channel(c, 0) < 60;
    }

    // The smallest box (left, top, right, bottom; inclusive) around the
    // pixels that pass; all -1 when none does.
    template <class Test>
    std::vector<int> Box(Test test) const {
        std::vector<int> box = {-1, -1, -1, -1};
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (!test(At(x, y))) continue;
                if (box[0] < 0 || x < box[0]) box[0] = x;
                if (box[1] < 0) box[1] = y;
                if (x > box[2]) box[2] = x;
                box[3] = y;
            }
        }
        return box;
    }
};

// The window's rectangle of the screen, as the display shows it.
inline Pixels ReadWindow(const ScreenGrab& screen) {
    Pixels out;
    int x = 0, y = 0;
    PlatformWindow_GetPosition(&x, &y);
    if (!PlatformWindow_GetClientSize(&out.width, &out.height)) return Pixels{};
    out.p = screen.Grab(x, y, out.width, out.height);
    if (out.p.empty()) return Pixels{};
    return out;
}

inline Pixels ReadSurface(int id) {
    Pixels out;
    CSurface* s = Surface_Find(id);
    if (!s) return out;
    uint32_t* p = Texture_ReadPixels(Texture_GetDevice(s->texture), 0, 0, s->width, s->height);
    if (!p) return out;
    out.width = s->width;
    out.height = s->height;
    out.p.assign(p, p + static_cast<size_t>(s->width) * s->height);
    MemFree(p);
    return out;
}

}  // namespace gametest
