/*
 * Exercises the display's life on the null device: creation, reset, recovery from loss, screen
 * size, mode choice and frame pacing. The tests steer it by writing fields of the global
 * `g_Display` or failure settings on the device, then read back the same globals, the device's
 * counters and the logged messages. Since `g_Display` is shared, the tests that swap in an
 * adapter's modes or a clock put the old ones back before they end.
 */
#include <gtest/gtest.h>

#include "Graphics/Graphics_Surface.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "engine/Graphics_API/NullGraphicsFixture.h"

namespace {

class DisplayTest : public NullGraphicsTest {};

TEST_F(DisplayTest, APlainDeviceWithManagedResources) {
    EXPECT_TRUE(g_Display.plainD3D9);
    EXPECT_EQ(g_Display.resourcePool, GFXPOOL_MANAGED);
    EXPECT_FALSE(g_Display.alternateSync);
    EXPECT_EQ(g_Display.backBufferWidth, 640);
    EXPECT_EQ(g_Display.screenHeight, 480);
    EXPECT_TRUE(Graphics_ShadersSupported() == false);  // the null device reports no shader model
    EXPECT_TRUE(Texture_IsValid(g_Display.whiteTexture));
}

class FailingCreateTest : public NullGraphicsTest {
    // Set here because the device already exists by the time a test body runs.
    void Configure() override { NullDevice_Config().failCreateDevice = 1; }
};

TEST_F(FailingCreateTest, CreationFallsBackToD16AndDiscard) {
    EXPECT_TRUE(GraphicsSaid("Creating D3D device - ARGB=32bit, D16, SwapEffect=Discard, Software Vertex Processing\n"));
    EXPECT_EQ(g_Display.present.depthStencilFormat, GFXFMT_D16);
}

TEST_F(DisplayTest, AResetThatFailsRetriesWithoutMultisampling) {
    g_Display.multisampleMask = 4;  // pretend level 4 is supported
    Display_SetMultisample(4);
    // One failure: the first Reset fails and the retry, with multisampling dropped, succeeds.
    dev->resetFailures = 1;
    EXPECT_TRUE(Display_ResetDevice());
    EXPECT_TRUE(GraphicsSaid("Change SWAP+Multisample type effect, try Reset() again\n"));
    EXPECT_EQ(g_Display.multisample, 0);
    EXPECT_EQ(g_Display.present.swapEffect, 1);
    // More failures than there are retries, so the call gives up and returns false.
    dev->resetFailures = 5;
    EXPECT_FALSE(Display_ResetDevice());
}

TEST_F(DisplayTest, ALostDeviceIsRecoveredAtSceneStartAndSurfacesAreGone) {
    int s = Surface_Create(16, 16, -1);
    ASSERT_TRUE(Surface_Exists(s));
    Graphics_EndScene();
    // In Direct3D 9 this answer means the lost device is ready to be reset.
    dev->cooperativeLevel = GFXERR_DEVICENOTRESET;
    Graphics_BeginScene();
    EXPECT_GE(dev->stats.resets, 1u);
    // The old id must stop being valid, so its owner has to create the surface again.
    EXPECT_FALSE(Surface_Exists(s));
    EXPECT_EQ(g_Display.sceneDepth, 1);
}

TEST_F(DisplayTest, ScreenSizeSetsViewportAndView) {
    Display_SetScreenSize(320, 200);
    int w, h;
    Display_GetScreenSize(&w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    EXPECT_EQ(dev->viewport.width, 320);
    EXPECT_EQ(g_Transforms.viewW, 320.0f);
}

TEST_F(DisplayTest, ModeChoiceTakesTheClosestLargerMode) {
    DisplayModeRecord modes[] = {
        {640, 480, 32, 60, 0, 0}, {800, 600, 32, 60, 1, 0}, {1024, 768, 32, 60, 2, 0}, {1024, 768, 16, 75, 3, 0}};
    // `modes` is a local array, so the adapter must be restored before it goes out of scope.
    AdapterRecord saved = g_Display.adapter;
    g_Display.adapter.modes = modes;
    g_Display.adapter.modeCount = 4;
    // 640x480 is too small both ways; 800x600 is the smallest that holds 700x500.
    EXPECT_EQ(Display_ChooseMode(700, 500), 1);
    // No mode is large enough. Modes 2 and 3 tie on area, and the 32-bit one wins.
    EXPECT_EQ(Display_ChooseMode(2000, 2000), 2);  // nearest area, 32-bit first
    g_Display.adapter = saved;
}

// Pacing with the alternate sync: a fake clock shows the wait and the
// bounded drift correction.
int64_t g_now = 0;
// At namespace scope so that the lambdas below need no captures.
int64_t g_waited = 0;

TEST_F(DisplayTest, PacingWaitsOutTheFramePeriod) {
    g_Display.alternateSync = g_Display.vsync = true;
    g_Display.adapter.desktopRefresh = 60;
    g_Display.frameRate = 30;
    g_Display.lastPresentMicros = -1;
    g_Display.paceError = 0;
    auto now = g_DisplayNowMicros;
    auto wait = g_DisplayWaitMicros;
    g_DisplayNowMicros = [] { return g_now; };
    // Waiting moves the fake clock by exactly the time asked, so nothing sleeps and the result is
    // repeatable.
    g_DisplayWaitMicros = [](int64_t us) {
        g_waited += us;
        g_now += us;
    };
    g_now = 1000000;
    Graphics_PaceFrame();  // the first frame: no wait beyond the formula
    int64_t first = g_waited;
    g_waited = 0;
    g_now += 5000;
    Graphics_PaceFrame();
    // P = 33,333; T = 16,666.67: wait P - 0.9 T - 5,000 + error.
    EXPECT_NEAR(static_cast<double>(g_waited), 33333 - 0.9 * 16666.666 - 5000, 2.0);
    EXPECT_GE(first, 0);
    // The drift correction stays within one 60 Hz refresh period either way.
    EXPECT_LE(g_Display.paceError, 16666);
    EXPECT_GE(g_Display.paceError, -16666);
    g_DisplayNowMicros = now;
    g_DisplayWaitMicros = wait;
    g_Display.alternateSync = false;
}

}  // namespace
