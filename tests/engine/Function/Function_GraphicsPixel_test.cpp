// The sprite built-ins on the OpenGL back end: a kdat-built game whose
// instance draws sQuad (three 8 x 8 frames) through the built-in table in
// every form. The frame read back must equal a reference made from the
// source PNG, pixel for pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Graphics/Image_Decode.h"
#include "Object/Instance_Class.h"
#include "Platform/MemoryManager.h"
#include "engine/Function/GraphicsBuiltinsFixture.h"
#include "engine/Graphics/GameFrameCapture.h"

namespace {

constexpr int W = 160, H = 120;
const std::string kGame = std::string(KESTRUNE_FIXTURES_DIR) + "/games/graphics";
constexpr int kQuad = 0;
constexpr int kWhite = 0xFFFFFF;

// The instance's Draw event: every sprite draw, most of them through the table.
void PainterDraw(CInstance* self, CInstance*) {
    CallAs(self, "draw_sprite_tiled", {kQuad, 0, 3, 5});  // the whole room
    self->image_index = 2.7f;
    CallAs(self, "draw_sprite", {kQuad, -1, 10, 10});
    CallAs(self, "draw_sprite_ext", {kQuad, 0, 30, 10, 2, 2, 0, kWhite, 1});
    CallAs(self, "draw_sprite_ext", {kQuad, 1, 70, 10, -1, 1, 0, kWhite, 1});
    CallAs(self, "draw_sprite_stretched", {kQuad, 1, 80, 10, 16, 8});
    CallAs(self, "draw_sprite_part", {kQuad, 0, 2, 2, 4, 4, 100, 10});
    CallAs(self, "draw_sprite_general", {kQuad, 1, 1, 1, 6, 6, 110, 10, 1, 1, 0, kWhite, kWhite, kWhite, kWhite, 1});
    CallAs(self, "draw_sprite_pos", {kQuad, 2, 10, 40, 18, 40, 18, 48, 10, 48, 1});
    Draw_SpriteExt(self, kQuad, 2, 30, 40, 1, 1, 0, kWhite, 1);
}

const CompiledGameLink* PainterLink() {
    static const CompiledScriptEntry table[] = {
        {"ksl_Object_Painter_Draw_0", reinterpret_cast<CompiledFunction>(&PainterDraw)},
    };
    static CompiledGameLink link{};
    link.scripts = table;
    link.compiledFunctionCount = 1;
    return &link;
}

// sQuad's strip as 0xAARRGGBB words, 24 x 8.
struct Strip {
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    Strip() {
        std::ifstream in(kGame + "/images/quad.png", std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        uint32_t* p = Image_Decode(bytes.data(), bytes.size(), &w, &h);
        if (p) px.assign(p, p + w * h);
        MemFree(p);
    }
    uint32_t At(int frame, int u, int v) const { return px[static_cast<size_t>(v) * w + frame * 8 + u]; }
};

// The frame as the draws above must leave it.
struct Reference {
    const Strip& strip;
    std::vector<uint32_t> px = std::vector<uint32_t>(W * H, 0);
    void Put(int x, int y, uint32_t c) {
        if (x >= 0 && x < W && y >= 0 && y < H) px[static_cast<size_t>(y) * W + x] = c;
    }
    // Frame pixels (u, v) of a rectangle, each covering sx x sy screen pixels.
    void Draw(int frame, int x, int y, int u0, int v0, int w, int h, int sx = 1, int sy = 1, bool mirrored = false) {
        for (int v = 0; v < h; ++v)
            for (int u = 0; u < w; ++u)
                for (int j = 0; j < sy; ++j)
                    for (int i = 0; i < sx; ++i) {
                        int px0 = mirrored ? x - (u + 1) * sx + i : x + u * sx + i;
                        Put(px0, y + v * sy + j, strip.At(frame, u0 + u, v0 + v));
                    }
    }
};

int Mod8(int a) { return ((a % 8) + 8) % 8; }

TEST(GraphicsPixelTest, SpriteDrawsLandWhereTheSourceImageSays) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    GraphicsBuiltins_EnsureRegistered();
    GameFrameCapture frame{W, H, {}, {}};
    std::string error;
    ASSERT_TRUE(frame.Run(kGame, PainterLink(), &error)) << error;
    ASSERT_EQ(frame.screen.size(), static_cast<size_t>(W * H)) << "no frame was read back";

    Strip strip;
    ASSERT_EQ(strip.w, 24);
    Reference ref{strip};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) ref.Put(x, y, strip.At(0, Mod8(x - 3), Mod8(y - 5)));
    ref.Draw(2, 10, 10, 0, 0, 8, 8);            // image_index 2.7: frame 2
    ref.Draw(0, 30, 10, 0, 0, 8, 8, 2, 2);      // _ext at twice the size
    ref.Draw(1, 70, 10, 0, 0, 8, 8, 1, 1, true);  // _ext mirrored
    ref.Draw(1, 80, 10, 0, 0, 8, 8, 2, 1);      // _stretched to 16 x 8
    ref.Draw(0, 100, 10, 2, 2, 4, 4);           // _part
    ref.Draw(1, 110, 10, 1, 1, 6, 6);           // _general
    ref.Draw(2, 10, 40, 0, 0, 8, 8);            // _pos
    ref.Draw(2, 30, 40, 0, 0, 8, 8);            // the direct entry

    int wrong = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint32_t got = frame.screen[static_cast<size_t>(y) * W + x] & 0xFFFFFF;
            uint32_t want = ref.px[static_cast<size_t>(y) * W + x] & 0xFFFFFF;
            if (got != want && ++wrong <= 10)
                ADD_FAILURE() << "pixel " << x << "," << y << ": got " << std::hex << got << " want " << want;
        }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
