// The virtual buttons on the null device: what is drawn for the shown ones,
// and touches mapped through the frame's window-to-GUI transform.
#include <gtest/gtest.h>

#include <cstring>

#include "Graphics/Graphics_Frame.h"
#include "Graphics/Graphics_Window.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "IO/IO_Main.h"
#include "engine/Graphics/DrawCapture.h"
#include "engine/Graphics_API/NullGraphicsFixture.h"

namespace {

// A 640 x 480 window showing a square application surface with keep-aspect:
// the picture covers window x 80 .. 560, and the GUI is 100 x 100 on it.
class VirtualKeyDraw : public NullGraphicsTest {
protected:
    void SetUp() override {
        NullGraphicsTest::SetUp();
        IO_Init();
        IO_Update();
        g_GUI = GUISettings{};
        g_GUI.width = g_GUI.height = 100;
        WindowFrameInfo& w = g_WindowFrame;
        w = WindowFrameInfo{};
        w.frameWidth = 640;
        w.frameHeight = 480;
        w.surfaceWidth = w.surfaceHeight = 320;
        w.keepAspect = true;
    }
    void TearDown() override {
        IO_Shutdown();
        IO_SetWindowToGuiTransform(1, 0, 0, 1, 0, 0);
        g_GUI = GUISettings{};
        g_WindowFrame = WindowFrameInfo{};
        NullGraphicsTest::TearDown();
    }

    // A button over GUI (10, 20) .. (60, 70) pressing 'Z'.
    static VirtualKey* Button(uint16_t flags) {
        VirtualKey* v = VirtualKey_FindFree();
        *v = VirtualKey{flags, v->id, 10, 20, 60, 70, 50, 50, 0, 0, 'Z', 0};
        return v;
    }
};

TEST_F(VirtualKeyDraw, NothingIsDrawnWithoutAShownButton) {
    Button(1);  // in use, not shown
    IO_DrawVirtualKeys();
    EXPECT_TRUE(CaptureDraws(dev).empty());
    EXPECT_EQ(dev->CountOps(NULLOP_TRANSFORM), 0u);
}

TEST_F(VirtualKeyDraw, AShownButtonIsTwoWhiteTrianglesOverItsWindowRectangle) {
    Button(1);
    Button(3);
    float view[16], projection[16];
    Graphics_GetMatrix(MATRIX_VIEW, view);
    Graphics_GetMatrix(MATRIX_PROJECTION, projection);
    IO_DrawVirtualKeys();

    auto draws = CaptureDraws(dev);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].type, static_cast<uint32_t>(GFXPT_TRIANGLELIST));
    EXPECT_EQ(draws[0].stride, 24u);
    ASSERT_EQ(draws[0].vertices.size(), 6u);
    // GUI x maps to 80 + x / 100 * 480, GUI y to y / 100 * 480.
    const float l = 128, t = 96, r = 368, b = 336;
    const float xs[6] = {l, r, r, r, l, l}, ys[6] = {t, t, b, b, b, t};
    for (int i = 0; i < 6; ++i) {
        const CapturedVertex& v = draws[0].vertices[i];
        EXPECT_FLOAT_EQ(v.x, xs[i]) << i;
        EXPECT_FLOAT_EQ(v.y, ys[i]) << i;
        EXPECT_FLOAT_EQ(v.z, 0.5f);
        EXPECT_EQ(v.colour, 0xFFFFFFFFu);
        EXPECT_EQ(v.u, 0.0f);
        EXPECT_EQ(v.v, 0.0f);
    }

    // The frame's transforms come back after the overlay.
    float after[16];
    Graphics_GetMatrix(MATRIX_VIEW, after);
    EXPECT_EQ(std::memcmp(after, view, sizeof after), 0);
    Graphics_GetMatrix(MATRIX_PROJECTION, after);
    EXPECT_EQ(std::memcmp(after, projection, sizeof after), 0);
}

TEST_F(VirtualKeyDraw, TouchesMapThroughTheGuiTransformOfTheFrame) {
    Button(3);
    Graphics_SetGUIProjection();
    struct Case {
        int x, y;
        bool hits;
    } cases[] = {
        {200, 200, true},   // GUI (25, 41)
        {50, 50, false},    // left of the picture; GUI (50, 50) only if unmapped
        {367, 335, true},   // just inside the drawn bottom-right corner
        {130, 90, false},   // just above the drawn top
    };
    for (const Case& c : cases) {
        IO_PendingPointers[0] = {0x80000003u, c.x, c.y};
        IO_CopyPendingPointers();
        IO_Update();
        EXPECT_EQ(IO_GetKeyPressed('Z'), c.hits) << c.x << "," << c.y;
        // Let go, so that the next case starts untouched.
        IO_PendingPointers[0] = {0, c.x, c.y};
        IO_CopyPendingPointers();
        IO_Update();
    }
}

}  // namespace
