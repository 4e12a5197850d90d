// A whole game frame on the OpenGL back end: a kdat-built game whose room
// clears to its colour and whose instance draws texture page entries,
// primitives and a surface through a view scaled two times, plus a GUI
// rectangle. The frame read back must equal a reference made from the
// source images, pixel for pixel (every draw lands on whole pixels).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_Readback.h"
#include "Graphics/Graphics_Surface.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/Image_Decode.h"
#include "Graphics/TexturePageEntry_Draw.h"
#include "Graphics_API/GraphicsBackend.h"
#include "Graphics_API/Graphics_Display.h"
#include "Platform/MemoryManager.h"
#include "engine/Graphics/GameFrameCapture.h"
#include "support/BuildPaths.h"

using namespace runnertest;

namespace {

constexpr int W = 160, H = 120;  // the game's window; the view shows 80 x 60 of the room
const std::string kGame = FixturesDir() + "/games/frame";

int g_surface = -1;

// The instance's Draw event, in room coordinates.
void PainterDraw(CInstance*, CInstance*) {
    TexturePageEntry_Draw(g_TPageEntries[0], 4, 4);
    TexturePageEntry_Draw(g_TPageEntries[1], 20, 4);
    Draw_SetColour(0x0000FF);  // red
    Draw_Rectangle(40, 4, 49, 13, false);
    // A quad of two triangles from the primitive list, in yellow.
    Draw_SetColour(0x00FFFF);
    Draw_PrimitiveBegin(GFXPT_TRIANGLELIST, -1);
    const float quad[6][2] = {{4, 30}, {12, 30}, {4, 38}, {12, 30}, {12, 38}, {4, 38}};
    for (auto& p : quad) Draw_PrimitiveVertex(p[0], p[1]);
    Draw_PrimitiveEnd();
    // A surface cleared to green with a blue square, drawn into the room.
    if (g_surface < 0) g_surface = Surface_Create(16, 8, -1);
    ASSERT_TRUE(Surface_SetTarget(0, g_surface));
    Draw_Clear(0xFF00FF00u);
    Draw_SetColour(0xFF0000);
    Draw_Rectangle(2, 2, 5, 5, false);
    ASSERT_TRUE(Surface_ResetTarget());
    Surface_Draw(g_surface, 60, 4);
    Draw_SetColour(0xFFFFFF);
}

// Draw GUI: window pixels, unscaled.
void PainterGUI(CInstance*, CInstance*) {
    Draw_SetColour(0xFF00FF);  // magenta
    Draw_Rectangle(100, 100, 109, 104, false);
    Draw_SetColour(0xFFFFFF);
}

const CompiledGameLink* PainterLink() {
    static const CompiledScriptEntry table[] = {
        {"ksl_Object_Painter_Draw_0", reinterpret_cast<CompiledFunction>(&PainterDraw)},
        {"ksl_Object_Painter_Draw_64", reinterpret_cast<CompiledFunction>(&PainterGUI)},
    };
    static CompiledGameLink link{};
    link.scripts = table;
    link.compiledFunctionCount = 2;
    return &link;
}

// An image of the fixture, as 0xAARRGGBB words.
std::vector<uint32_t> Image(const std::string& name, int* w, int* h) {
    std::ifstream in(kGame + "/images/" + name, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    uint32_t* p = Image_Decode(bytes.data(), bytes.size(), w, h);
    std::vector<uint32_t> out(p, p + *w * *h);
    MemFree(p);
    return out;
}

struct Canvas {
    int w, h;
    std::vector<uint32_t> px;
    Canvas(int w_, int h_, uint32_t c) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_, c) {}
    void Fill(int x0, int y0, int x1, int y1, uint32_t c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) px[static_cast<size_t>(y) * w + x] = c;
    }
    void Paste(int x0, int y0, const std::vector<uint32_t>& image, int iw, int ih) {
        for (int y = 0; y < ih; ++y)
            for (int x = 0; x < iw; ++x) px[static_cast<size_t>(y0 + y) * w + x0 + x] = image[static_cast<size_t>(y) * iw + x];
    }
};

TEST(FramePixelTest, AScaledViewOfEntriesPrimitivesAndASurfaceMatchesItsReference) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    g_surface = -1;
    GameFrameCapture frame{W, H, nullptr, {}};
    std::string error;
    ASSERT_TRUE(frame.Run(kGame, PainterLink(), &error)) << error;
    const std::vector<uint32_t>& screen = frame.screen;
    ASSERT_EQ(screen.size(), static_cast<size_t>(W * H)) << "no frame was read back";

    // The room as the view sees it, at room scale.
    Canvas room(80, 60, 0xFF404040u);
    int iw, ih;
    auto ramp = Image("ramp.png", &iw, &ih);
    room.Paste(4, 4, ramp, iw, ih);
    auto bars = Image("bars.png", &iw, &ih);
    room.Paste(20, 4, bars, iw, ih);
    room.Fill(40, 4, 50, 14, 0xFFFF0000u);
    room.Fill(4, 30, 12, 38, 0xFFFFFF00u);
    room.Fill(60, 4, 76, 12, 0xFF00FF00u);
    room.Fill(62, 6, 66, 10, 0xFF0000FFu);
    // Twice the size on the screen, then the GUI in window pixels.
    Canvas want(W, H, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) want.px[static_cast<size_t>(y) * W + x] = room.px[static_cast<size_t>(y / 2) * 80 + x / 2];
    want.Fill(100, 100, 110, 105, 0xFFFF00FFu);

    int wrong = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint32_t got = screen[static_cast<size_t>(y) * W + x] & 0xFFFFFF;
            uint32_t exp = want.px[static_cast<size_t>(y) * W + x] & 0xFFFFFF;
            if (got != exp && ++wrong <= 10)
                ADD_FAILURE() << "pixel " << x << "," << y << ": got " << std::hex << got << " want " << exp;
        }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
