// The stage rooms as a player sees them, through a window: in each family's
// centre room a row across the floor shows the family's ground tiles (as
// tinted: the sky's light tints its cloud bank), and a row higher up shows
// the background layers, not the ground.
#include <gtest/gtest.h>

#include "game/GameRun.h"
#include "game/SurfacePixels.h"
#include "support/WindowChoice.h"

namespace {

using namespace gametest;

// The share of the pixels of picture rows first to last that pass.
template <class Test>
double Share(const Pixels& p, int first, int last, Test test) {
    int n = 0;
    for (int y = first; y <= last; ++y)
        for (int x = 0; x < p.width; ++x) n += test(p.At(x, y));
    return static_cast<double>(n) / (p.width * (last - first + 1));
}

TEST(StageWindow, EachCentreShowsItsGroundTilesAndBackgrounds) {
    ChecksTheWindow();
    struct Case {
        const char* room;
        double viewX, viewY;  // the view's top left
        int floor;            // the floor's top under the view
        int below;            // the checked row's depth below the floor's top
        int upperTop, upperBottom;  // rows of the room above the ground
        uint32_t ground;      // the tiles' body colour, 0xRRGGBB
        uint32_t backdrop;    // the room's colour
        double layers;        // the least share of the upper row that the layers cover
    } const cases[] = {
        {"rCastleCenter", 800, 40, 160, 12, 60, 120, 0x6c6a78, 0x1e1a26, 0.8},
        {"rMinesCenter", 160, 400, 560, 12, 400, 440, 0x5a4a40, 0x120e0c, 0.8},
        {"rSkyCenter", 640, 0, 128, 12, 10, 120, 0xf6f8ff, 0x6c9ce0, 0.03},
        // The river runs in front of the bank, its surface bobbing up to
        // 4 px below the bank's top: the row just above it.
        {"rWildsCenter", 800, 0, 160, 3, 10, 120, 0x5a4430, 0x8cb8d8, 0.03},
    };
    for (const Case& c : cases) {
        Pixels picture;
        uint32_t ground = c.ground;
        gametest::Run run = RunGame(
            std::string("{\"room\": \"") + c.room + "\", \"frames\": 3}",
            [&] {
                ksl::Set(System(), kslVar_view_xview, c.viewX, 0);
                ksl::Set(System(), kslVar_view_yview, c.viewY, 0);
            },
            [&](const sim::SimStep& s) {
                if (s.step != 2) return;
                picture = ReadSurface(g_ApplicationSurface);
                // The tiles' body colour times the blend of the tile under
                // the view's middle (white where nothing tints them).
                const double tile = Builtin("tile_layer_find", 100, c.viewX + 160, c.floor + 12).Real();
                const uint32_t blend = static_cast<uint32_t>(Builtin("tile_get_blend", tile).Real());
                ground = 0;
                for (int shift : {0, 8, 16}) {
                    ground |= (((c.ground >> shift) & 0xFF) * ((blend >> (16 - shift)) & 0xFF) / 255) << shift;
                }
            },
            {.window = true});
        ASSERT_EQ(run.code, 0) << c.room << ": " << run.error;
        ASSERT_GT(picture.width, 0) << c.room << ": the picture could not be read";
        const double scale = picture.width / 320.0;
        const int floorRow = static_cast<int>((c.floor + c.below - c.viewY) * scale);
        const int top = static_cast<int>((c.upperTop - c.viewY) * scale);
        const int bottom = static_cast<int>((c.upperBottom - c.viewY) * scale);
        EXPECT_GT(
            Share(picture, floorRow, floorRow, [&](uint32_t p) { return Pixels::Near(p, ground, 24); }),
            0.6)
            << c.room << ": the ground's tiles";
        EXPECT_LT(Share(picture, top, bottom, [&](uint32_t p) { return Pixels::Near(p, ground, 8); }), 0.2)
            << c.room << ": no ground up there";
        EXPECT_GE(Share(picture, top, bottom, [&](uint32_t p) { return !Pixels::Near(p, c.backdrop, 4); }),
                  c.layers)
            << c.room << ": the background layers";
    }
}

}  // namespace
