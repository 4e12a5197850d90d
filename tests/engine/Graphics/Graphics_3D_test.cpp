// 3D mode, the draw depth, the projections and the world transform stack.
#include "Graphics/Graphics_3D.h"

#include <gtest/gtest.h>

#include "Graphics/Graphics_Draw.h"
#include "Graphics_API/Graphics_Support.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "engine/Graphics/DrawCapture.h"
#include "engine/Graphics_API/NullGraphicsFixture.h"

namespace {

// Fixture for the 3D mode and the transform stack, which outlive a single test: a mode left on or
// entries left on the stack would change the results of the tests after it.
class D3DTest : public NullGraphicsTest {
protected:
    // Leaving 3D mode sends pending draws, so it has to happen before the base fixture takes its
    // own state down.
    void TearDown() override {
        D3D_SetMode(false);
        D3D_TransformStackClear();
        NullGraphicsTest::TearDown();
    }
    static void World(float* m) { Graphics_GetMatrix(MATRIX_WORLD, m); }
};

TEST_F(D3DTest, TheStackHoldsFiftyOneWorldsAndRefusesMore) {
    for (int i = 0; i < D3D_TransformStackSlots; ++i) {
        D3D_TransformSetTranslation(static_cast<float>(i), 0, 0);
        ASSERT_TRUE(D3D_TransformStackPush()) << i;
    }
    // The loop filled the slots with x translations 0 to 50, so one more push finds no room and
    // reports it by returning false.
    EXPECT_FALSE(D3D_TransformStackPush());
    // Top leaves the stack as it is; pop takes the entries back in order.
    D3D_TransformSetIdentity();
    ASSERT_TRUE(D3D_TransformStackTop());
    float m[16];
    World(m);
    EXPECT_FLOAT_EQ(m[12], 50);
    // Discard drops the entry for 50 without loading it, so the pop that follows loads 49. Element
    // 12 of the matrix is the x translation.
    ASSERT_TRUE(D3D_TransformStackDiscard());
    ASSERT_TRUE(D3D_TransformStackPop());
    World(m);
    EXPECT_FLOAT_EQ(m[12], 49);
}

TEST_F(D3DTest, PoppingAnEmptyStackFailsAndLeavesTheWorld) {
    D3D_TransformSetScaling(2, 3, 4);
    EXPECT_TRUE(D3D_TransformStackEmpty());
    EXPECT_FALSE(D3D_TransformStackPop());
    EXPECT_FALSE(D3D_TransformStackTop());
    EXPECT_FALSE(D3D_TransformStackDiscard());
    float m[16];
    World(m);
    EXPECT_FLOAT_EQ(m[0], 2);
    EXPECT_FLOAT_EQ(m[5], 3);
    EXPECT_FLOAT_EQ(m[10], 4);
}

TEST_F(D3DTest, AnAddedTransformAppliesAfterTheExistingOne) {
    D3D_TransformSetTranslation(10, 0, 0);
    D3D_TransformAddRotationZ(90);
    float x = 1, y = 0, z = 0;
    // The point (1, 0, 0) is first moved to (11, 0, 0), then turned by 90 degrees to (0, -11, 0).
    // In the other order it would end at (10, -1, 0).
    D3D_TransformVertex(&x, &y, &z);
    EXPECT_NEAR(x, 0, 1e-4);
    EXPECT_NEAR(y, -11, 1e-4);
    EXPECT_NEAR(z, 0, 1e-4);
}

TEST_F(D3DTest, StartingTwiceFlushesOnce) {
    Draw_Rectangle(0, 0, 1, 1, false);
    D3D_SetMode(true);
    EXPECT_EQ(Draws(), 1u);
    Draw_Rectangle(0, 0, 1, 1, false);
    // The mode is already on, so this call flushes nothing and the second rectangle stays pending
    // until 3D mode ends.
    D3D_SetMode(true);
    EXPECT_EQ(Draws(), 1u);
    EXPECT_TRUE(D3D_GetMode());
    EXPECT_EQ(RenderStateCache::GetState(RS_ZENABLE), 1u);  // hidden-surface removal comes with 3D mode
    D3D_SetMode(false);
    EXPECT_EQ(Draws(), 2u);
    EXPECT_EQ(RenderStateCache::GetState(RS_ZENABLE), 0u);
}

TEST_F(D3DTest, TheDrawDepthCountsOnlyIn3DMode) {
    D3D_SetDepth(20000);
    EXPECT_EQ(D3D_GetDepth(), 0);
    D3D_SetMode(true);
    D3D_SetDepth(20000);
    // Depths are clamped to -16000 to 16000; a value inside the range, such as 12.5, is kept
    // exactly.
    EXPECT_EQ(D3D_GetDepth(), 16000);
    D3D_SetDepth(-20000);
    EXPECT_EQ(D3D_GetDepth(), -16000);
    D3D_SetDepth(12.5f);
    EXPECT_EQ(D3D_GetDepth(), 12.5f);
}

TEST_F(D3DTest, AnOrthographicProjectionPutsTheRoomCornerAtTheViewportCorner) {
    Graphics_SetViewportRect(0, 0, 640, 480);
    D3D_SetProjectionOrtho(0, 0, 640, 480, 0);
    EXPECT_TRUE(g_ViewIs2D);
    float wvp[16], in[3] = {0, 0, 0}, out[3];
    Graphics_GetMatrix(MATRIX_WVP, wvp);
    Matrix_TransformPoint(wvp, in, out);
    // Clip (-1, 1) is the top-left corner, less D3D9's half pixel.
    EXPECT_NEAR(out[0], -1 - 1.0f / 640, 1e-5);
    // Clip space is 2 units high over 480 pixels, so half a pixel is 1/480. Clip y points up,
    // which is why the offset is added here and subtracted for x.
    EXPECT_NEAR(out[1], 1 + 1.0f / 480, 1e-5);
    float far[3] = {640, 480, 0};
    Matrix_TransformPoint(wvp, far, out);
    EXPECT_NEAR(out[0], 1 - 1.0f / 640, 1e-5);
    EXPECT_NEAR(out[1], -1 + 1.0f / 480, 1e-5);

    D3D_SetProjectionPerspective(0, 0, 640, 480, 0);
    EXPECT_FALSE(g_ViewIs2D);
    EXPECT_FALSE(g_Transforms.orthographic);
}

}  // namespace
