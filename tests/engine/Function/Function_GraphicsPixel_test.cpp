// The sprite, background, tile and text built-ins on the OpenGL back end:
// kdat-built games whose instance draws through the built-in table. Each
// frame read back must equal a reference made from the source PNGs (or, for
// text, from the same text drawn directly), pixel for pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Function/Function_ResourceAssets.h"
#include "Graphics/Graphics_Text.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics_API/Image_Decode.h"
#include "Graphics_API/TexturesM.h"
#include "Object/Instance_Class.h"
#include "Platform/MemoryManager.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"
#include "engine/Function/GraphicsBuiltinsFixture.h"
#include "engine/Graphics/GameFrameCapture.h"
#include "support/BuildPaths.h"
#include "support/OneUnitLink.h"
#include "support/WindowChoice.h"

namespace {

constexpr int W = 160, H = 120;
const std::string kGame = FixturesDir() + "/games/graphics";
constexpr int kPixelQuad = 0, kPixelHole = 1, kPixelBack = 0;
constexpr int kWhite = 0xFFFFFF;

// The instance's Draw event: every sprite draw, most of them through the table.
void PainterDraw(CInstance* self, CInstance*) {
    CallAs(self, "draw_background_tiled", {kPixelBack, 3, 5});  // the whole room
    CallAs(self, "draw_sprite_tiled", {kPixelHole, 0, 1, 2});   // over it, clear on the right of each tile
    self->image_index = 2.7f;
    CallAs(self, "draw_sprite", {kPixelQuad, -1, 10, 10});
    CallAs(self, "draw_sprite_ext", {kPixelQuad, 0, 30, 10, 2, 2, 0, kWhite, 1});
    CallAs(self, "draw_sprite_ext", {kPixelQuad, 1, 70, 10, -1, 1, 0, kWhite, 1});
    CallAs(self, "draw_sprite_stretched", {kPixelQuad, 1, 80, 10, 16, 8});
    CallAs(self, "draw_sprite_part", {kPixelQuad, 0, 2, 2, 4, 4, 100, 10});
    CallAs(self, "draw_sprite_general",
           {kPixelQuad, 1, 1, 1, 6, 6, 110, 10, 1, 1, 0, kWhite, kWhite, kWhite, kWhite, 1});
    CallAs(self, "draw_sprite_pos", {kPixelQuad, 2, 10, 40, 18, 40, 18, 48, 10, 48, 1});
    Draw_SpriteExt(self, kPixelQuad, 2, 30, 40, 1, 1, 0, kWhite, 1);
}

// An image of the game as 0xAARRGGBB words.
struct Image {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    explicit Image(const std::string& name) {
        std::ifstream in(kGame + "/images/" + name, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        uint32_t* p = Image_Decode(bytes.data(), bytes.size(), &w, &h);
        if (p) px.assign(p, p + w * h);
        MemFree(p);
    }
    uint32_t At(int u, int v) const { return px[static_cast<size_t>(v) * w + u]; }
};

// A frame as the draws must leave it, starting from the room's colour.
struct Reference {
    std::vector<uint32_t> px = std::vector<uint32_t>(W * H, 0xFF404040u);
    void Put(int x, int y, uint32_t c) {
        if (x >= 0 && x < W && y >= 0 && y < H && (c >> 24)) px[static_cast<size_t>(y) * W + x] = c;
    }
    // The image's pixels (u0 + u, v0 + v) of a w x h rectangle, each covering
    // sx x sy screen pixels from (x, y) (leftwards when mirrored).
    void Draw(const Image& image, int x, int y, int u0, int v0, int w, int h, int sx = 1, int sy = 1,
              bool mirrored = false) {
        for (int v = 0; v < h; ++v)
            for (int u = 0; u < w; ++u)
                for (int j = 0; j < sy; ++j)
                    for (int i = 0; i < sx; ++i)
                        Put(mirrored ? x - (u + 1) * sx + i : x + u * sx + i, y + v * sy + j, image.At(u0 + u, v0 + v));
    }
    // The whole area tiled with the image from (x, y).
    void Tile(const Image& image, int x, int y) {
        for (int py = 0; py < H; ++py)
            for (int pxl = 0; pxl < W; ++pxl)
                Put(pxl, py, image.At(Mod(pxl - x, image.w), Mod(py - y, image.h)));
    }
    static int Mod(int a, int n) { return ((a % n) + n) % n; }
};

// Every pixel's colour against the reference's; the first few that differ are named.
void ExpectFrame(const std::vector<uint32_t>& screen, const Reference& ref) {
    int wrong = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint32_t got = screen[static_cast<size_t>(y) * W + x] & 0xFFFFFF;
            uint32_t want = ref.px[static_cast<size_t>(y) * W + x] & 0xFFFFFF;
            if (got != want && ++wrong <= 10)
                ADD_FAILURE() << "pixel " << x << "," << y << ": got " << std::hex << got << " want " << want;
        }
    EXPECT_EQ(wrong, 0);
}

TEST(GraphicsPixelTest, SpriteDrawsLandWhereTheSourceImageSays) {
    ChecksTheWindow();
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    GraphicsBuiltins_EnsureRegistered();
    GameFrameCapture frame{W, H, {}, {}};
    std::string error;
    ASSERT_TRUE(frame.Run(kGame, OneUnitLink<PainterDraw>("ksl_Object_Painter_Draw_0"), &error)) << error;
    ASSERT_EQ(frame.screen.size(), static_cast<size_t>(W * H)) << "no frame was read back";

    Image quad("quad.png"), hole("hole.png");
    ASSERT_EQ(quad.w, 24);
    Reference ref;
    ref.Tile(quad, 3, 5);
    ref.Tile(hole, 1, 2);
    ref.Draw(quad, 10, 10, 16, 0, 8, 8);             // image_index 2.7: frame 2
    ref.Draw(quad, 30, 10, 0, 0, 8, 8, 2, 2);        // _ext at twice the size
    ref.Draw(quad, 70, 10, 8, 0, 8, 8, 1, 1, true);  // _ext mirrored
    ref.Draw(quad, 80, 10, 8, 0, 8, 8, 2, 1);        // _stretched to 16 x 8
    ref.Draw(quad, 100, 10, 2, 2, 4, 4);             // _part
    ref.Draw(quad, 110, 10, 9, 1, 6, 6);             // _general
    ref.Draw(quad, 10, 40, 16, 0, 8, 8);             // _pos
    ref.Draw(quad, 30, 40, 16, 0, 8, 8);             // the direct entry
    ExpectFrame(frame.screen, ref);
}

// ---- Backgrounds and tiles -------------------------------------------------------------------

bool g_tileAdded;

// The room's tiles are drawn first (depths 1000 and 500, the added one 10).
void BackgroundsDraw(CInstance* self, CInstance*) {
    CallAs(self, "draw_background", {kPixelBack, 40, 10});
    CallAs(self, "draw_background_ext", {kPixelBack, 70, 10, 2, 2, 0, kWhite, 1});
    CallAs(self, "draw_background_stretched", {kPixelBack, 40, 30, 48, 8});
    CallAs(self, "draw_background_part", {kPixelBack, 2, 2, 4, 4, 40, 50});
    CallAs(self, "draw_background_general",
           {kPixelBack, 8, 0, 8, 8, 50, 50, 1, 1, 0, kWhite, kWhite, kWhite, kWhite, 1});
    CallAs(self, "draw_background_part_ext", {kPixelBack, 16, 0, 8, 8, 70, 50, 2, 1, kWhite, 1});
    if (!g_tileAdded) CallAs(self, "tile_add", {kPixelBack, 0, 0, 24, 8, 100, 60, 10});  // drawn from the next frame
    g_tileAdded = true;
}

// A page is decoded when a sprite on it is first drawn. Flushed from the
// device between two draws, it is made again for the second: both land
// alike.
bool g_pageFlushed = false;
void FlushingPainterDraw(CInstance* self, CInstance*) {
    CallAs(self, "draw_sprite", {kPixelQuad, 1, 10, 10});
    CallAs(self, "sprite_flush", {kPixelQuad});
    const DeviceTexture* page = Texture_GetDevice(Sprite_Get(kPixelQuad)->entries[1]->page);
    g_pageFlushed = page && !page->texture;
    CallAs(self, "draw_sprite", {kPixelQuad, 1, 40, 10});
}

TEST(GraphicsPixelTest, ASpriteDrawsAlikeBeforeAndAfterItsPageIsFlushed) {
    ChecksTheWindow();
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    GraphicsBuiltins_EnsureRegistered();
    if (Builtin_FindIndex("sprite_flush") < 0) Builtin_Register("sprite_flush", resasset::sprite_flush, 1, 0);
    GameFrameCapture frame{W, H, {}, {}};
    std::string error;
    ASSERT_TRUE(frame.Run(kGame, OneUnitLink<FlushingPainterDraw>("ksl_Object_Painter_Draw_0"), &error)) << error;
    ASSERT_EQ(frame.screen.size(), static_cast<size_t>(W * H)) << "no frame was read back";
    EXPECT_TRUE(g_pageFlushed) << "the flush left the page on the device";

    // Frame 1's opaque pixels, at both places.
    Image quad("quad.png");
    int compared = 0;
    for (int v = 0; v < 8; ++v)
        for (int u = 0; u < 8; ++u) {
            const uint32_t want = quad.At(8 + u, v);
            if (!(want >> 24)) continue;
            ++compared;
            for (int x : {10, 40})
                EXPECT_EQ(frame.screen[static_cast<size_t>(10 + v) * W + x + u] & 0xFFFFFF, want & 0xFFFFFF)
                    << "pixel " << u << "," << v << " of the draw at " << x;
        }
    EXPECT_GT(compared, 0);
}

TEST(GraphicsPixelTest, BackgroundDrawsAndTilesLandWhereTheSourceImageSays) {
    ChecksTheWindow();
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    GraphicsBuiltins_EnsureRegistered();
    g_tileAdded = false;
    GameFrameCapture frame{W, H, {}, {}};
    std::string error;
    ASSERT_TRUE(frame.Run(kGame, OneUnitLink<BackgroundsDraw>("ksl_Object_Painter_Draw_0"), &error)) << error;
    ASSERT_EQ(frame.screen.size(), static_cast<size_t>(W * H)) << "no frame was read back";

    Image quad("quad.png");
    Reference ref;
    ref.Draw(quad, 0, 0, 0, 0, 8, 8);  // the room's tiles (the one of a missing background is not drawn)
    ref.Draw(quad, 16, 0, 8, 0, 8, 8);
    ref.Draw(quad, 100, 100, 16, 0, 8, 8);
    ref.Draw(quad, 100, 60, 0, 0, 24, 8);  // the added tile
    ref.Draw(quad, 40, 10, 0, 0, 24, 8);
    ref.Draw(quad, 70, 10, 0, 0, 24, 8, 2, 2);
    ref.Draw(quad, 40, 30, 0, 0, 24, 8, 2, 1);
    ref.Draw(quad, 40, 50, 2, 2, 4, 4);
    ref.Draw(quad, 50, 50, 8, 0, 8, 8);
    ref.Draw(quad, 70, 50, 16, 0, 8, 8, 2, 1);
    ExpectFrame(frame.screen, ref);
}

// ---- Text ------------------------------------------------------------------------------------

// The same lines through the built-ins on the left and directly on the
// right, 100 pixels further: the halves must match.
void WriterDraw(CInstance* self, CInstance*) {
    CallAs(self, "draw_set_font", {0});
    CallAs(self, "draw_set_colour", {kWhite});
    const std::pair<int, Val> lines[] = {{7, Val("Hi 42!")}, {1, Val(5)}, {2, Val(2.5)}};
    const char* texts[] = {"Hi 42!", "5", "2.50"};
    const int aligns[] = {0, 1, 2};
    for (int i = 0; i < 3; ++i) {
        float x = 10.0f + 40.0f * static_cast<float>(i), y = 10.0f + 30.0f * static_cast<float>(i);
        CallAs(self, "draw_set_halign", {lines[i].first});  // 7 is left
        CallAs(self, "draw_text", {x, y, lines[i].second});
        Text_SetHAlign(aligns[i]);
        Text_Draw(x + 100, y, texts[i], -1, -1);
    }
    Text_SetHAlign(0);
}

TEST(GraphicsPixelTest, DrawnTextIsTheTextDrawingsOwn) {
    ChecksTheWindow();
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    GraphicsBuiltins_EnsureRegistered();
    constexpr int TW = 200, TH = 200;
    GameFrameCapture frame{TW, TH, {}, {}};
    std::string error;
    const std::string game = FixturesDir() + "/games/text";
    ASSERT_TRUE(frame.Run(game, OneUnitLink<WriterDraw>("ksl_Object_Writer_Draw_0"), &error)) << error;
    ASSERT_EQ(frame.screen.size(), static_cast<size_t>(TW * TH)) << "no frame was read back";
    int lit = 0, wrong = 0;
    for (int y = 0; y < TH; ++y)
        for (int x = 0; x < 100; ++x) {
            uint32_t left = frame.screen[static_cast<size_t>(y) * TW + x] & 0xFFFFFF;
            uint32_t right = frame.screen[static_cast<size_t>(y) * TW + x + 100] & 0xFFFFFF;
            lit += left != 0;
            if (left != right && ++wrong <= 10)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << left << " against " << right;
        }
    EXPECT_GT(lit, 50);
    EXPECT_EQ(wrong, 0);
}

}  // namespace
