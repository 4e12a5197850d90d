/*
 * Follows matrices, view areas, cull bounds and clears from the public calls to `g_Transforms` and
 * the null device. Setting a projection stores it with a half-pixel shift, which the combined
 * matrix then carries as well. Clears take one of two roads, the device's own clear or a drawn
 * quad, and the driver's name decides which; the quad must leave render states and matrices as it
 * found them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Graphics_API/Graphics_Support.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "engine/Graphics_API/NullGraphicsFixture.h"

namespace {

class TransformsTest : public NullGraphicsTest {};

TEST_F(TransformsTest, TheProjectionIsShiftedHalfAPixel) {
    Graphics_SetViewportRect(0, 0, 800, 600);
    float ortho[16], stored[16];
    // The negative height makes y grow downwards.
    Matrix_BuildOrtho(ortho, 800, -600, 1, 32000);
    Graphics_SetMatrix(MATRIX_PROJECTION, ortho);
    Graphics_GetMatrix(MATRIX_PROJECTION, stored);
    // Clip space is 2 wide, so half of one pixel in 800 is 1/800 = 0.00125. In y the shift is
    // added, because clip space points up.
    EXPECT_FLOAT_EQ(stored[12], ortho[12] - 0.00125f);
    EXPECT_FLOAT_EQ(stored[13], ortho[13] + 1.0f / 600);
    EXPECT_FLOAT_EQ(dev->transform[1][12], stored[12]);  // what the device got
}

TEST_F(TransformsTest, ViewAreasOfPlainAndRotatedViews) {
    struct Case {
        float x, y, w, h, angle;
        int l, t, r, b;
    } cases[] = {
        {0, 0, 640, 480, 0, 0, 0, 640, 480},
        {0.5f, 0.5f, 640, 480, 0, 0, 0, 641, 481},
    };
    // Fractional edges round outwards: 0.5 goes down to 0 and 640.5 up to 641, so partly covered
    // pixels stay inside the area.
    for (const Case& c : cases) {
        Graphics_SetViewArea(c.x, c.y, c.w, c.h, c.angle);
        EXPECT_EQ(g_Transforms.areaLeft, c.l);
        EXPECT_EQ(g_Transforms.areaTop, c.t);
        EXPECT_EQ(g_Transforms.areaRight, c.r);
        EXPECT_EQ(g_Transforms.areaBottom, c.b);
    }
    // Turned a quarter: 480 wide and 640 high about the same centre.
    Graphics_SetViewArea(0, 0, 640, 480, 90);
    // One unit of slack, since the sine and cosine of 90 degrees are not exact and the edges are
    // rounded.
    EXPECT_NEAR(g_Transforms.areaRight - g_Transforms.areaLeft, 480, 1);
    EXPECT_NEAR(g_Transforms.areaBottom - g_Transforms.areaTop, 640, 1);
    EXPECT_NEAR((g_Transforms.areaRight + g_Transforms.areaLeft) / 2.0, 320, 1);
}

TEST_F(TransformsTest, A2DViewMapsItsRectangleOntoClipSpace) {
    Graphics_SetViewportRect(0, 0, 640, 480);
    Graphics_SetView2D(100, 50, 640, 480, 0);
    float wvp[16], p[3] = {100, 50, 0}, out[3];
    Graphics_GetMatrix(MATRIX_WVP, wvp);
    Matrix_TransformPoint(wvp, p, out);
    // The top-left corner goes to (-1, 1), less the half-pixel shift.
    EXPECT_NEAR(out[0], -1.0f - 1.0f / 640, 1e-5);
    EXPECT_NEAR(out[1], 1.0f + 1.0f / 480, 1e-5);
    EXPECT_TRUE(g_Transforms.orthographic);
}

TEST_F(TransformsTest, CullBoundsFollowTheWorldMatrix) {
    Graphics_SetViewArea(0, 0, 100, 50, 0);
    float world[16];
    Matrix_Identity(world);
    world[12] = 10;
    world[13] = 20;
    Graphics_SetMatrix(MATRIX_WORLD, world);
    Graphics_InvalidateCullBounds();
    Graphics_UpdateCullBounds();
    // The bounds are in the space of untransformed vertices: the view 0 to 100 by 0 to 50, moved
    // back by (10, 20).
    EXPECT_EQ(g_Transforms.cullLeft, -10);
    EXPECT_EQ(g_Transforms.cullTop, -20);
    EXPECT_EQ(g_Transforms.cullRight, 90);
    EXPECT_EQ(g_Transforms.cullBottom, 30);
}

TEST_F(TransformsTest, ClearsSwapRedAndBlueAndNeedAnOpenScene) {
    Graphics_Clear(0x80112233u, 1.0f, 0, 1);
    ASSERT_EQ(dev->CountOps(NULLOP_CLEAR), 1u);
    EXPECT_EQ(dev->log.back().a, static_cast<uint32_t>(GFXCLEAR_TARGET));
    EXPECT_EQ(dev->log.back().b, 0x80332211u);
    // With no buffer selected, no clear reaches the device.
    Graphics_Clear(0, 1.0f, 0, 0);
    EXPECT_EQ(dev->CountOps(NULLOP_CLEAR), 1u);
    Graphics_EndScene();
    // All three flags are set, but the scene is closed, so the count stays at 1.
    Graphics_Clear(0, 1.0f, 0, 7);
    EXPECT_EQ(dev->CountOps(NULLOP_CLEAR), 1u);
    // Leaves the scene open, as the test found it.
    Graphics_BeginScene();
}

class ManualClearTest : public NullGraphicsTest {
    // The name has to be in place before the device comes up, as the choice of manual clears is
    // made by the time the test body starts.
    void Configure() override { NullDevice_Config().driverName = "Intel(R) HD Graphics"; }
};

TEST_F(ManualClearTest, IntelDriversClearWithAQuadAndRestoreEverything) {
    EXPECT_TRUE(g_Display.manualClears);
    EXPECT_TRUE(GraphicsSaid("Switching to manual clears\n"));
    // A value to recognise afterwards, to show that the quad's own states were undone.
    RenderStateCache::SetState(RS_ALPHAREF, 17);
    float before[3][16];
    for (int i = 0; i < 3; ++i) Graphics_GetMatrix(i, before[i]);
    Graphics_Clear(0xFF0000FFu, 1.0f, 0, 1);
    EXPECT_EQ(dev->CountOps(NULLOP_CLEAR), 0u);
    EXPECT_EQ(Draws(), 1u);  // one strip of four vertices
    EXPECT_EQ(dev->stats.verticesDrawn, 4u);
    EXPECT_EQ(RenderStateCache::GetState(RS_ALPHAREF), 17u);
    // All four channel bits are on again.
    EXPECT_EQ(RenderStateCache::GetState(RS_COLORWRITE), 15u);
    // A projection put back with the shift still active would be moved a second time, and this
    // comparison would show it. The flag checked at the end must be on again for later
    // projections.
    for (int i = 0; i < 3; ++i) {
        float after[16];
        Graphics_GetMatrix(i, after);
        for (int k = 0; k < 16; ++k) EXPECT_FLOAT_EQ(after[k], before[i][k]) << i << "," << k;
    }
    EXPECT_TRUE(g_Transforms.halfPixelOffset);
}

}  // namespace
