// Sprite draws on the null back end: the quads and texture coordinates of
// the fixture's frames (a trimmed entry among them), frame wrapping, and
// where the cull test draws and skips.
#include <gtest/gtest.h>

#include <algorithm>

#include "Graphics/Graphics_3D.h"
#include "Graphics/Graphics_Bitmap32.h"
#include "Graphics/Graphics_Surface.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics_API/Graphics_Transforms.h"
#include "Runner/Runner_Form.h"
#include "Sprite/Sprite_Class.h"
#include "Sprite/Sprite_Main.h"
#include "engine/Graphics/DrawCapture.h"
#include "engine/Graphics_API/NullGraphicsFixture.h"
#include "engine/Runner/HexFixture.h"
#include "engine/Sprite/SpriteFixture.h"
#include "support/ConsoleCapture.h"

namespace {

class SpriteDrawTest : public NullGraphicsTest {
protected:
    void SetUp() override {
        NullGraphicsTest::SetUp();
        bytes = LoadHexFixture("sprt-tpag.hex");
        ASSERT_TRUE(LoadSpriteGameData(bytes, true)) << GameData_LastError();
        one = Sprite_Get(0);
        six = Sprite_Get(2);
        TextureSlot* page = Texture_GetSlot(one->entries[0]->page);
        ASSERT_NE(page, nullptr);
        tw = page->texelWidth;
        th = page->texelHeight;
        // A view whose culling rectangle starts at x = -10.
        Graphics_SetViewArea(-10, 0, 200, 200, 0);
        Graphics_UpdateCullBounds();
        ASSERT_EQ(g_Transforms.cullLeft, -10);
        dev->ClearLog();
    }
    void TearDown() override {
        Sprite_Init();
        GameData_ResetChunkReaders();
        GameData_Release();
        g_SpriteNoCull = false;
        NullGraphicsTest::TearDown();
    }

    // The quads drawn since the last call, whatever their corner order:
    // left, top, right, bottom, then the same of their texture coordinates.
    std::vector<std::vector<float>> Quads() {
        std::vector<std::vector<float>> quads;
        for (const CapturedDraw& d : CaptureDraws(dev))
            for (size_t i = 0; i + 5 < d.vertices.size(); i += 6) {
                std::vector<float> q = {1e9f, 1e9f, -1e9f, -1e9f, 1e9f, 1e9f, -1e9f, -1e9f};
                for (size_t k = i; k < i + 6; ++k) {
                    const CapturedVertex& v = d.vertices[k];
                    const float values[4] = {v.x, v.y, v.u, v.v};
                    for (int c = 0; c < 4; ++c) {
                        q[c % 2 + 4 * (c / 2)] = std::min(q[c % 2 + 4 * (c / 2)], values[c]);
                        q[c % 2 + 2 + 4 * (c / 2)] = std::max(q[c % 2 + 2 + 4 * (c / 2)], values[c]);
                    }
                }
                quads.push_back(q);
            }
        dev->ClearLog();
        return quads;
    }
    size_t Drawn() { return Quads().size(); }

    std::vector<uint8_t> bytes;
    CSprite* one = nullptr;
    CSprite* six = nullptr;
    float tw = 0, th = 0;
};

TEST_F(SpriteDrawTest, FramesDrawTheirEntriesTrimmedOnesInPlace) {
    // sOne: origin (2, 3); frame 0 is the page's untrimmed 4x4.
    one->Draw(0, 10, 20);
    std::vector<std::vector<float>> want = {{8, 17, 12, 21, 0, 0, 4 * tw, 4 * th}};
    EXPECT_EQ(Quads(), want);
    // Frame 1: a 2x3 source placed at (1, 1) of its 4x4 frame.
    one->Draw(1, 10, 20);
    want = {{9, 18, 11, 21, 4 * tw, 0, 6 * tw, 3 * th}};
    EXPECT_EQ(Quads(), want);
    // Scaled about the origin, with colour and alpha.
    one->DrawExt(1, 10, 20, 2, 2, 0, 0x0000FF, 0.5f);
    std::vector<CapturedDraw> draws = CaptureDraws(dev);
    ASSERT_EQ(VertexCount(draws), 6u);
    EXPECT_FLOAT_EQ(draws[0].vertices[0].x, 8);   // (1 - 2) x 2 from the origin
    EXPECT_FLOAT_EQ(draws[0].vertices[0].y, 16);  // (1 - 3) x 2
    EXPECT_FLOAT_EQ(draws[0].vertices[2].x, 12);
    EXPECT_FLOAT_EQ(draws[0].vertices[2].y, 22);
    EXPECT_EQ(draws[0].vertices[0].colour, 0x7FFF0000u);
    dev->ClearLog();
    // Stretched: from the frame's top-left corner, the origin ignored.
    one->DrawStretched(0, 0, 0, 8, 12, 0xFFFFFF, 1);
    want = {{0, 0, 8, 12, 0, 0, 4 * tw, 4 * th}};
    EXPECT_EQ(Quads(), want);
    one->DrawStretched(0, 0, 0, 0, 12, 0xFFFFFF, 1);
    EXPECT_EQ(Drawn(), 0u);
}

TEST_F(SpriteDrawTest, FrameIndicesWrapIntoTheFrameCount) {
    // sSix frames: E0 E1 none E2 E0 E1. -1 is the last (E1), 9 is 3 (E2).
    six->Draw(-1, 50, 50);
    six->Draw(9, 50, 50);
    six->DrawStretched(-1, 0, 0, 22, 31, 0xFFFFFF, 1);
    std::vector<std::vector<float>> quads = Quads();
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_FLOAT_EQ(quads[0][4], 4 * tw);  // E1
    EXPECT_FLOAT_EQ(quads[1][4], 6 * tw);  // E2
    EXPECT_FLOAT_EQ(quads[2][4], 4 * tw);
}

TEST_F(SpriteDrawTest, AFrameWithoutAnEntryReportsTheSprite) {
    ConsoleCapture console;
    six->Draw(2, 50, 50);
    EXPECT_EQ(Drawn(), 0u);
    EXPECT_TRUE(console.Contains("Error attempting to draw sprite sSix\n"));
    console.Clear();
    // Tiling refuses scales below 0.0001, a negative one included.
    one->DrawTiled(0, 0, 0, -1, 1, true, false, 0, 0, 100, 100, 0xFFFFFF, 1);
    EXPECT_EQ(Drawn(), 0u);
    EXPECT_TRUE(console.Contains("Error attempting to draw sprite sOne\n"));
}

TEST_F(SpriteDrawTest, TheCullTestDrawsWithinTheRadiusAndSkipsBeyond) {
    // sSix: 22 x 31 with origin (9, 28): cull radius 31. The view's left edge
    // is at -10: -40 is 30 outside (drawn), -42 is 32 (skipped).
    ASSERT_EQ(six->cull_radius, 31);
    six->Draw(0, -40, 50);
    EXPECT_EQ(Drawn(), 1u);
    six->Draw(0, -42, 50);
    EXPECT_EQ(Drawn(), 0u);
    six->DrawExt(0, -42, 50, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_EQ(Drawn(), 0u);
    // A scale of -2 doubles the radius.
    six->DrawExt(0, -72, 50, -2, 1, 0, 0xFFFFFF, 1);
    EXPECT_EQ(Drawn(), 1u);
    six->DrawExt(0, -73, 50, -2, 1, 0, 0xFFFFFF, 1);
    EXPECT_EQ(Drawn(), 0u);

    // 3D drawing suspends the test of DrawExt only.
    D3D_SetMode(true);
    six->DrawExt(0, -42, 50, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_EQ(Drawn(), 1u);
    six->Draw(0, -42, 50);
    EXPECT_EQ(Drawn(), 0u);
    D3D_SetMode(false);

    // After an orthographic projection neither culls; a perspective one
    // culls again.
    D3D_SetProjectionOrtho(0, 0, 640, 480, 0);
    six->Draw(0, -42, 50);
    six->DrawExt(0, -42, 50, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_EQ(Drawn(), 2u);
    D3D_SetProjectionPerspective(0, 0, 640, 480, 0);
    Graphics_SetViewArea(-10, 0, 200, 200, 0);
    six->Draw(0, -42, 50);
    EXPECT_EQ(Drawn(), 0u);
}

// A copy of a game-data sprite takes its frames back from the page, the
// trim restored, so that it can be changed on its own.
TEST_F(SpriteDrawTest, ADuplicateReadsItsFramesBackFromThePage) {
    CSprite* copy = Sprite_Get(Sprite_Duplicate(0));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->image_count, 2);
    EXPECT_FALSE(copy->UsesGameDataEntries());
    // Frame 1: the page's 2x3 green block back at (1, 1) of its 4x4 frame.
    const uint32_t* f1 = copy->images[1]->pixels;
    EXPECT_EQ(f1[1 * 4 + 1], 0xFF00C800u);
    EXPECT_EQ(f1[3 * 4 + 2], 0xFF00C814u);  // its third row: blue 20
    EXPECT_EQ(f1[0], 0u);
    EXPECT_EQ(copy->images[0]->pixels[3 * 4 + 3], 0xFFC81E1Eu);  // red 200, green 30, blue 30
    // It draws where the source draws.
    one->Draw(1, 10, 20);
    std::vector<std::vector<float>> source = Quads();
    copy->Draw(1, 10, 20);
    std::vector<std::vector<float>> copied = Quads();
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(std::vector<float>(copied[0].begin(), copied[0].begin() + 4),
              std::vector<float>({8, 17, 12, 21}));  // the whole 4x4 frame, its clear part included
    EXPECT_EQ(source[0][0], 9);                     // the source draws only its trimmed part

    // A page holding the image at half size: the copy is read at that size
    // and still draws at the source's.
    one->entries[0]->targetWidth = one->entries[0]->boundingWidth = 8;
    one->entries[0]->targetHeight = one->entries[0]->boundingHeight = 8;
    CSprite* half = Sprite_Get(Sprite_Duplicate(0));
    EXPECT_EQ(half->images[0]->width, 4);
    EXPECT_EQ(half->entries[0]->targetWidth, 8);
    EXPECT_EQ(half->entries[0]->boundingHeight, 8);
    // An entry without a source reads nothing: the copy shares the entries.
    one->entries[1]->sourceWidth = 0;
    EXPECT_TRUE(Sprite_Get(Sprite_Duplicate(0))->UsesGameDataEntries());
}

TEST_F(SpriteDrawTest, PartGeneralCornersAndTiledDrawsReachTheRenderer) {
    one->DrawPart(0, 1, 1, 2, 2, 10, 10, 1, 1, 0xFFFFFF, 1);
    std::vector<std::vector<float>> want = {{10, 10, 12, 12, tw, th, 3 * tw, 3 * th}};
    EXPECT_EQ(Quads(), want);
    one->DrawGeneral(0, 0, 0, 4, 4, 10, 10, 1, 1, 0, 0xFF, 0xFF00, 0xFF0000, 0xFFFFFF, 1);
    EXPECT_EQ(Drawn(), 1u);
    // Far off the view the general draw culls by the part's own radius.
    one->DrawGeneral(0, 0, 0, 4, 4, -100, 10, 1, 1, 0, 0xFF, 0xFF00, 0xFF0000, 0xFFFFFF, 1);
    EXPECT_EQ(Drawn(), 0u);
    // Both scales -1: the radius stays positive, the part is drawn.
    one->DrawGeneral(0, 0, 0, 4, 4, -8, 10, -1, -1, 0, 0xFF, 0xFF00, 0xFF0000, 0xFFFFFF, 1);
    EXPECT_EQ(Drawn(), 1u);
    one->DrawCorners(0, 0, 0, 4, 0, 4, 4, 0, 4, 0xFFFFFF, 1);
    EXPECT_EQ(Drawn(), 1u);
    one->DrawTiled(0, 0, 0, 1, 1, false, false, 0, 0, 100, 100, 0xFFFFFF, 1);
    EXPECT_EQ(Drawn(), 1u);
}

}  // namespace
