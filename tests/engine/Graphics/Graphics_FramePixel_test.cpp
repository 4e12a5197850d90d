// A whole game frame on the OpenGL back end: a kdat-built game whose room
// clears to its colour and whose instance draws texture page entries,
// primitives and a surface through a view scaled two times, plus a GUI
// rectangle. The frame read back must equal a reference made from the
// source images, pixel for pixel (every draw lands on whole pixels).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Graphics/Graphics_Draw.h"
#include "Graphics/Graphics_Readback.h"
#include "Graphics/Graphics_Surface.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics/TexturePageEntry_Draw.h"
#include "Graphics_API/GraphicsBackend.h"
#include "Graphics_API/Graphics_Display.h"
#include "engine/Graphics/GameFrameCapture.h"
#include "engine/Graphics/RoomPicture.h"
#include "support/BuildPaths.h"
#include "support/WindowChoice.h"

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

TEST(FramePixelTest, AScaledViewOfEntriesPrimitivesAndASurfaceMatchesItsReference) {
    ChecksTheWindow();
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    g_surface = -1;
    GameFrameCapture frame{W, H, nullptr, {}};
    std::string error;
    ASSERT_TRUE(frame.Run(kGame, PainterLink(), &error)) << error;
    const std::vector<uint32_t>& screen = frame.screen;
    ASSERT_EQ(screen.size(), static_cast<size_t>(W * H)) << "no frame was read back";

    // The room as the view sees it, at room scale.
    RoomPicture room(80, 60, 0xFF404040u);
    room.Paste(LoadPicture(kGame + "/images/ramp.png"), 4, 4);
    room.Paste(LoadPicture(kGame + "/images/bars.png"), 20, 4);
    room.Fill(40, 4, 50, 14, 0xFFFF0000u);
    room.Fill(4, 30, 12, 38, 0xFFFFFF00u);
    room.Fill(60, 4, 76, 12, 0xFF00FF00u);
    room.Fill(62, 6, 66, 10, 0xFF0000FFu);
    // Twice the size on the screen, then the GUI in window pixels.
    RoomPicture want(W, H, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) want.Set(x, y, room.At(x / 2, y / 2));
    want.Fill(100, 100, 110, 105, 0xFFFF00FFu);
    EXPECT_EQ(want.Differences(screen, 1), 0);
}

}  // namespace
