// A whole frame on the OpenGL back end: a kdat-built game whose room's depth
// pass draws three overlapping sprites (no Draw event) at three depths, one
// trimmed on its page and one mirrored, through an 80 x 60 view shown in a
// 160 x 120 port. The frame read back must equal a reference made from the
// source PNGs, pixel for pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Graphics/Graphics_Texture.h"
#include "Graphics/Image_Decode.h"
#include "Platform/MemoryManager.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"
#include "engine/Graphics/GameFrameCapture.h"
#include "support/BuildPaths.h"

namespace {

constexpr int W = 160, H = 120;
const std::string kGame = FixturesDir() + "/games/spriteframe";

const CompiledGameLink* NoCode() {
    static CompiledGameLink link{};
    return &link;
}

struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> px;  // 0xAARRGGBB
    explicit Picture(const std::string& name) {
        std::ifstream in(kGame + "/images/" + name, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        uint32_t* p = Image_Decode(bytes.data(), bytes.size(), &w, &h);
        if (p) px.assign(p, p + w * h);
        MemFree(p);
    }
};

// The room at room scale: the room's colour, then each sprite's opaque
// pixels placed with its origin, mirrored when asked.
struct Room {
    std::vector<uint32_t> px = std::vector<uint32_t>(80 * 60, 0xFF404040u);
    void Draw(const Picture& p, int x, int y, int xorigin, int yorigin, bool mirrored) {
        for (int v = 0; v < p.h; ++v)
            for (int u = 0; u < p.w; ++u) {
                uint32_t c = p.px[static_cast<size_t>(v) * p.w + u];
                if (!(c >> 24)) continue;
                int sx = mirrored ? x + xorigin - u - 1 : x - xorigin + u, sy = y - yorigin + v;
                if (sx >= 0 && sx < 80 && sy >= 0 && sy < 60) px[static_cast<size_t>(sy) * 80 + sx] = c;
            }
    }
};

TEST(SpriteFramePixelTest, TheDepthPassDrawsTrimmedAndMirroredSpritesExactly) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    int trimX = -1;
    GameFrameCapture frame{W, H, [&trimX] {
                               // The trimmed sprite's entry, while the game data is loaded.
                               CSprite* trim = Sprite_Get(Sprite_Find("sTrim"));
                               if (trim && trim->entries && trim->entries[0]) trimX = trim->entries[0]->targetX;
                           },
                           {}};
    std::string error;
    ASSERT_TRUE(frame.Run(kGame, NoCode(), &error)) << error;
    ASSERT_EQ(frame.screen.size(), static_cast<size_t>(W * H)) << "no frame was read back";
    EXPECT_EQ(trimX, 7);  // the trimmed sprite's image starts 7 pixels into its frame

    // Deepest first: Back (depth 10), Trim (0), Flip (-10, xscale -1).
    Room room;
    room.Draw(Picture("back.png"), 10, 10, 0, 0, false);
    room.Draw(Picture("trim.png"), 20, 16, 0, 0, false);
    room.Draw(Picture("flip.png"), 30, 20, 2, 1, true);

    int wrong = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint32_t got = frame.screen[static_cast<size_t>(y) * W + x] & 0xFFFFFF;
            uint32_t want = room.px[static_cast<size_t>(y / 2) * 80 + x / 2] & 0xFFFFFF;
            if (got != want && ++wrong <= 10)
                ADD_FAILURE() << "pixel " << x << "," << y << ": got " << std::hex << got << " want " << want;
        }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
