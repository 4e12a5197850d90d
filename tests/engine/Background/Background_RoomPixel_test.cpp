// The room's legacy drawing on the OpenGL back end: a kdat-built game whose
// 80 x 60 view is scaled to a 160 x 120 port, with a background tiled both
// ways, a foreground, a tile of a tile set and three instance sprites at
// different depths (one trimmed on its page). The frame read back must equal
// a reference composed from the source images, pixel for pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Graphics/Image_Decode.h"
#include "Platform/MemoryManager.h"
#include "engine/Graphics/GameFrameCapture.h"
#include "support/BuildPaths.h"

namespace {

constexpr int W = 160, H = 120, RW = 80, RH = 60;
const std::string kGame = FixturesDir() + "/games/legacyroom";

struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> px;  // 0xAARRGGBB
    uint32_t At(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

Picture Load(const std::string& name) {
    std::ifstream in(kGame + "/images/" + name, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Picture p;
    uint32_t* px = Image_Decode(bytes.data(), bytes.size(), &p.w, &p.h);
    p.px.assign(px, px + p.w * p.h);
    MemFree(px);
    return p;
}

// Pastes the opaque pixels of a rectangle of a picture (the images hold
// only fully opaque and fully clear pixels).
void Paste(std::vector<uint32_t>& room, const Picture& p, int x0, int y0, int left = 0, int top = 0, int w = -1,
           int h = -1) {
    if (w < 0) w = p.w, h = p.h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t c = p.At(left + x, top + y);
            int rx = x0 + x, ry = y0 + y;
            if (c >> 24 == 0xFF && rx >= 0 && rx < RW && ry >= 0 && ry < RH) room[static_cast<size_t>(ry) * RW + rx] = c;
        }
}

TEST(LegacyRoomPixelTest, BackgroundsTilesAndSpritesDrawByDepthThroughAScaledView) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    static CompiledGameLink link{};  // the game has no code
    GameFrameCapture capture{W, H, nullptr, {}};
    std::string error;
    ASSERT_TRUE(capture.Run(kGame, &link, &error)) << error;
    ASSERT_EQ(capture.screen.size(), static_cast<size_t>(W * H)) << "no frame was read back";

    std::vector<uint32_t> room(RW * RH, 0xFF404040u);
    const Picture back = Load("back.png");
    for (int y = 0; y < RH; ++y)
        for (int x = 0; x < RW; ++x)
            room[static_cast<size_t>(y) * RW + x] = back.At(((x - 4) % 16 + 16) % 16, ((y - 2) % 8 + 8) % 8);
    Paste(room, Load("a.png"), 24, 20);                  // depth 100
    Paste(room, Load("tiles.png"), 30, 24, 8, 0, 8, 8);  // the tile, depth 50
    Paste(room, Load("b.png"), 28, 22);                  // depth 10, trimmed on its page
    Paste(room, Load("c.png"), 34, 28);                  // depth -10
    Paste(room, Load("fore.png"), 36, 22);               // the foreground, over all

    int wrong = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint32_t got = capture.screen[static_cast<size_t>(y) * W + x] & 0xFFFFFF;
            uint32_t want = room[static_cast<size_t>(y / 2) * RW + x / 2] & 0xFFFFFF;
            if (got != want && ++wrong <= 10)
                ADD_FAILURE() << "pixel " << x << "," << y << ": got " << std::hex << got << " want " << want;
        }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
