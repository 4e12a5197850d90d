/*
 * Runs surfaces on the null device through their whole life: creating, binding as render targets,
 * drawing, reading back and freeing. A test gets an id from Surface_Create and, where it needs
 * known pixels, follows it to the device texture, writes them there and reads them back as an
 * array, a bitmap or a byte buffer. Target tests share g_SurfaceTarget and the current view, so
 * each successful bind of slot 0 needs a reset, or a free of the bound surface, to undo it. Pixel
 * arrays that are read back belong to the caller and go to MemFree, while a grabbed bitmap is
 * deleted.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "Graphics/Graphics_Readback.h"
#include "Graphics/Graphics_Surface.h"
#include "Graphics/TBitmap.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "Platform/MemoryManager.h"
#include "engine/Graphics_API/NullGraphicsFixture.h"

namespace {

class SurfaceTest : public NullGraphicsTest {};

TEST_F(SurfaceTest, IdsCountUpAndAreNotReused) {
    int a = Surface_Create(8, 8, -1), b = Surface_Create(8, 8, -1);
    EXPECT_EQ(b, a + 1);
    Surface_Free(a, false);
    EXPECT_FALSE(Surface_Exists(a));
    // The freed id leaves a hole: if a is 5 and b is 6, this gives 7. A stale id therefore stays
    // missing, and its size and texture read as -1.
    int c = Surface_Create(8, 8, -1);
    EXPECT_EQ(c, b + 1);
    EXPECT_EQ(Surface_GetWidth(c), 8);
    EXPECT_EQ(Surface_GetWidth(a), -1);
    EXPECT_EQ(Surface_GetTexture(a), -1);
    EXPECT_TRUE(Surface_Resize(c, 20, 10));
    EXPECT_EQ(Surface_GetHeight(c), 10);
    EXPECT_FALSE(Surface_Resize(a, 4, 4));
}

TEST_F(SurfaceTest, NineNestedTargetsFailAtTheNinthAndUnwindExactly) {
    Graphics_SetViewportRect(0, 0, 640, 480);
    // An offset view that differs from a surface's own, so the checks after unwinding can tell a
    // restored view from a default one.
    Graphics_SetView2D(10, 20, 640, 480, 0);
    int s = Surface_Create(32, 16, -1);
    // Binding the same surface again still pushes an entry, so one surface is enough to fill the
    // stack.
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(Surface_SetTarget(0, s)) << i;
    EXPECT_EQ(g_Transforms.viewportW, 32);
    // The refused ninth bind pushes nothing, which is why exactly eight resets empty the stack and
    // one more fails.
    EXPECT_FALSE(Surface_SetTarget(0, s));
    EXPECT_TRUE(GraphicsSaid("surface stack is full"));
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(Surface_ResetTarget()) << i;
    EXPECT_EQ(g_Transforms.viewportW, 640);
    EXPECT_FLOAT_EQ(g_Transforms.viewX, 10);
    EXPECT_FLOAT_EQ(g_Transforms.viewY, 20);
    EXPECT_EQ(g_SurfaceTarget[0], -1);
    EXPECT_FALSE(Surface_ResetTarget());
    EXPECT_EQ(Surface_SavedViewWords(), 0);
}

TEST_F(SurfaceTest, TheApplicationSurfaceIsOnlyFreedByForce) {
    int s = Surface_Create(16, 16, -1);
    g_ApplicationSurface = s;
    Surface_Free(s, false);
    EXPECT_TRUE(Surface_Exists(s));
    Surface_Free(s, true);
    EXPECT_FALSE(Surface_Exists(s));
    // The global is put back so that it does not go on naming a freed surface after this test.
    g_ApplicationSurface = Surface_NoApplicationSurface;
}

TEST_F(SurfaceTest, ExtraSlotsBindWithoutPushingAndResetWithSlotZero) {
    int t = Surface_Create(16, 16, -1), s = Surface_Create(16, 16, -1);
    dev->ClearLog();
    ASSERT_TRUE(Surface_SetTarget(0, t));
    ASSERT_TRUE(Surface_SetTarget(1, s));
    EXPECT_NE(dev->renderTarget[1], nullptr);
    EXPECT_EQ(g_SurfaceTarget[1], s);
    // One reset undoes both binds, because only slot 0 pushed an entry; slot 1 is simply cleared
    // along with it.
    ASSERT_TRUE(Surface_ResetTarget());
    EXPECT_EQ(dev->renderTarget[1], nullptr);
    EXPECT_EQ(g_SurfaceTarget[1], -1);
}

TEST_F(SurfaceTest, FreeingTheCurrentTargetResetsItFirst) {
    int s = Surface_Create(16, 16, -1);
    ASSERT_TRUE(Surface_SetTarget(0, s));
    Surface_Free(s, false);
    EXPECT_FALSE(Surface_Exists(s));
    EXPECT_EQ(g_SurfaceTarget[0], -1);
    EXPECT_EQ(RenderTarget_Depth(), 0);
    EXPECT_FALSE(GraphicsSaid("Cannot free this surface"));
}

TEST_F(SurfaceTest, DrawingMissingSurfacesReports) {
    EXPECT_FALSE(Surface_Draw(999, 0, 0));
    EXPECT_FALSE(Surface_DrawPartExt(999, 0, 0, 1, 1, 0, 0, 1, 1, 0, 1));
    EXPECT_TRUE(GraphicsSaid("Trying to use non-existing surface."));
    int s = Surface_Create(16, 16, -1);
    // A width of 0 is refused even though the surface exists.
    EXPECT_FALSE(Surface_DrawStretched(s, 0, 0, 0, 10, 0xFFFFFF, 1));
    EXPECT_TRUE(Surface_DrawStretched(s, 0, 0, 32, 8, 0xFFFFFF, 1));
}

TEST_F(SurfaceTest, ReadingPartlyOutsideASurfaceZeroFillsTheRest) {
    int s = Surface_Create(64, 64, -1);
    DeviceTexture* t = Texture_GetDevice(Surface_GetTexture(s));
    std::vector<uint32_t> fill(64 * 64, 0xFF445566u);
    Texture_WritePixels(fill.data(), t, 0, 0, 64, 64);
    // Asks for 64 x 64 pixels from (40, 40), where only 24 x 24 remain. The result keeps the
    // requested row length of 64, so row 23, column 23 is the last filled pixel, and column 24 and
    // row 24 hold zeros.
    uint32_t* px = Texture_ReadPixels(t, 40, 40, 64, 64);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px[0], 0xFF445566u);
    EXPECT_EQ(px[23 * 64 + 23], 0xFF445566u);
    EXPECT_EQ(px[23 * 64 + 24], 0u);
    EXPECT_EQ(px[24 * 64], 0u);
    MemFree(px);
    // Starting at x -1 is reported but still gives a bitmap: its first pixel lies outside and is
    // 0, its second is the surface's column 0.
    TBitmap* b = Surface_GrabBitmap(s, -1, 0, 10, 10);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(GraphicsSaid("Trying to grab data from outside surface bounds: x = -1, y = 0, w = 10, h = 10\n"));
    uint32_t first, second;
    std::memcpy(&first, b->pixels, 4);
    std::memcpy(&second, b->pixels + 4, 4);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(second, 0xFF445566u);
    delete b;
}

// A byte buffer reads a whole surface row by row, with a gap after each
// row, and writes one back from contiguous pixels; a missing surface or one
// that does not fit leaves the buffer alone.
TEST_F(SurfaceTest, ByteBuffersReadAndWriteWholeSurfaces) {
    const int s = Surface_Create(4, 2, -1);
    DeviceTexture* t = Texture_GetDevice(Surface_GetTexture(s));
    const std::vector<uint32_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    Texture_WritePixels(pixels.data(), t, 0, 0, 4, 2);

    // Room for a 4-byte offset, a 16-byte row, the 8-byte gap and the second row. No gap is needed
    // after the last row, so the read fits exactly.
    IBuffer* b = Buffer_Get(Buffer_Create(4 + 16 + 8 + 16, buffer_fixed, 1));
    ASSERT_NE(b, nullptr);
    b->GetSurface(s, 4, 8);
    uint32_t at[2];
    std::memcpy(at, b->GetData() + 4 + 12, 4);           // first row's last pixel
    std::memcpy(at + 1, b->GetData() + 4 + 16 + 8, 4);   // second row's first, past the gap
    EXPECT_EQ(at[0], 4u);
    EXPECT_EQ(at[1], 5u);

    const std::vector<uint32_t> other = {11, 12, 13, 14, 15, 16, 17, 18};
    std::memcpy(b->GetData(), other.data(), 32);
    // Takes 32 contiguous bytes from offset 0, with no gap between the rows, unlike the read
    // above.
    b->SetSurface(s, 0);
    uint32_t* back = Texture_ReadPixels(t, 0, 0, 4, 2);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(back, back + 8), other);
    MemFree(back);

    std::memset(b->GetData(), 0xAB, 44);
    // Two rows of 16 bytes from offset 40 would end at 72, past the 44 bytes. The first and last
    // bytes are checked to show that nothing was written.
    b->GetSurface(s, 40, 0);           // does not fit
    b->GetSurface(s + 100, 0, 0);      // no such surface
    EXPECT_EQ(b->GetData()[0], 0xAB);
    EXPECT_EQ(b->GetData()[43], 0xAB);
}

TEST_F(SurfaceTest, ScreenReadsClipNegativeOrigins) {
    int w = 100, h = 10;
    // The size is passed by pointer. It stays 100 here although ten of the columns lie left of the
    // screen.
    uint32_t* px = Graphics_ReadScreen(640, 480, -10, 0, &w, &h);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 100);
    MemFree(px);
    // An origin of 700 lies past the 640-wide screen, so the read gives null and there is nothing
    // to free.
    w = 10;
    EXPECT_EQ(Graphics_ReadScreen(640, 480, 700, 0, &w, &h), nullptr);
}

}  // namespace
