// The draw state, the shapes and the primitive list on the null device:
// what vertices each shape sends and where the batch breaks.
#include "Graphics/Graphics_Draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "Graphics/Colour.h"
#include "Graphics/Graphics_Texture.h"
#include "Graphics_API/Graphics_Support.h"
#include "Graphics_API/RenderStateCache.h"
#include "engine/Graphics/DrawCapture.h"
#include "engine/Graphics_API/NullGraphicsFixture.h"

namespace {

class DrawTest : public NullGraphicsTest {
protected:
    void SetUp() override {
        NullGraphicsTest::SetUp();
        Draw_Init();
        Draw_SetColour(0xFFFFFF);
        Draw_SetAlpha(1);
    }
    std::vector<CapturedDraw> Draws() { return CaptureDraws(dev); }
    static float MinX(const CapturedDraw& d) {
        float m = d.vertices[0].x;
        for (auto& v : d.vertices) m = std::min(m, v.x);
        return m;
    }
    static float MaxX(const CapturedDraw& d) {
        float m = d.vertices[0].x;
        for (auto& v : d.vertices) m = std::max(m, v.x);
        return m;
    }
};

TEST_F(DrawTest, AlphaIsKeptAsItsTruncatedByte) {
    Draw_SetAlpha(0.5f);
    EXPECT_EQ(Draw_GetAlphaByte(), 127u);
    EXPECT_DOUBLE_EQ(Draw_GetAlpha(), 127.0 / 255.0);
    Draw_SetColour(0x0000FF);  // red
    EXPECT_EQ(Draw_GetVertexColour(), 0x7FFF0000u);
    EXPECT_EQ(Draw_GetColour(), 0x0000FFu);
    Draw_SetAlpha(7);
    EXPECT_EQ(Draw_GetAlphaByte(), 255u);
    Draw_SetAlpha(-1);
    EXPECT_EQ(Draw_GetAlphaByte(), 0u);
}

TEST_F(DrawTest, CirclePrecisionIsAMultipleOfFourFromFourTo64) {
    const int cases[][2] = {{30, 28}, {2, 4}, {100, 64}, {24, 24}, {7, 4}};
    for (auto& c : cases) {
        Draw_SetCirclePrecision(c[0]);
        EXPECT_EQ(Draw_GetCirclePrecision(), c[1]) << c[0];
    }
}

TEST_F(DrawTest, AFilledRectangleCoversOneMorePixelThanItsCorners) {
    Draw_Rectangle(10, 10, 0, 0, false);  // corners in either order
    auto d = Draws();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].type, GFXPT_TRIANGLELIST);
    EXPECT_EQ(d[0].stride, 24u);
    ASSERT_EQ(d[0].vertices.size(), 6u);
    EXPECT_FLOAT_EQ(MinX(d[0]), 0);
    EXPECT_FLOAT_EQ(MaxX(d[0]), 11);
    EXPECT_FLOAT_EQ(d[0].vertices[0].y, 0);
    EXPECT_FLOAT_EQ(d[0].vertices[2].y, 11);
}

TEST_F(DrawTest, ARectangleOutlineRunsThroughTheMovedCornersAndLightsThem) {
    Draw_Rectangle(0, 0, 10, 10, true);
    auto d = Draws();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].type, GFXPT_LINESTRIP);
    ASSERT_EQ(d[0].vertices.size(), 5u);
    EXPECT_FLOAT_EQ(d[0].vertices[0].x, 1);
    EXPECT_FLOAT_EQ(d[0].vertices[2].x, 11);
    EXPECT_FLOAT_EQ(d[0].vertices[2].y, 11);
    EXPECT_EQ(d[1].type, GFXPT_POINTLIST);
    EXPECT_EQ(d[1].vertices.size(), 4u);
}

TEST_F(DrawTest, AFourColourRectangleReachesPastItsLastPixel) {
    Draw_RectangleColour(0, 0, 10, 10, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, false);
    auto d = Draws();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].type, GFXPT_TRIANGLEFAN);
    ASSERT_EQ(d[0].vertices.size(), 5u);
    EXPECT_FLOAT_EQ(d[0].vertices[0].x, 0);
    EXPECT_FLOAT_EQ(d[0].vertices[2].x, 11.01f);
    EXPECT_FLOAT_EQ(d[0].vertices[2].y, 11.01f);
    EXPECT_EQ(d[0].vertices[0].colour, 0xFFFF0000u);
    EXPECT_EQ(d[0].vertices[1].colour, 0xFF00FF00u);
    EXPECT_EQ(d[0].vertices[4].colour, 0xFFFF0000u);
}

TEST_F(DrawTest, EllipsesFollowTheCirclePrecision) {
    Draw_SetCirclePrecision(24);
    Draw_Ellipse(0, 0, 20, 10, true);
    Draw_Ellipse(0, 0, 20, 10, false);
    Draw_CircleColour(50, 50, 5, 0x0000FF, 0x00FF00, false);
    auto d = Draws();
    ASSERT_EQ(d.size(), 2u);  // the two filled ones share a run
    EXPECT_EQ(d[0].type, GFXPT_LINESTRIP);
    EXPECT_EQ(d[0].vertices.size(), 25u);
    EXPECT_EQ(d[1].type, GFXPT_TRIANGLELIST);
    ASSERT_EQ(d[1].vertices.size(), 144u);
    // The outline starts on the right end of the moved box.
    EXPECT_FLOAT_EQ(d[0].vertices[0].x, 21);
    EXPECT_FLOAT_EQ(d[0].vertices[0].y, 6);
    // The gradient circle: centre in the first colour, edge in the second.
    EXPECT_EQ(d[1].vertices[72].colour, 0xFFFF0000u);
    EXPECT_EQ(d[1].vertices[73].colour, 0xFF00FF00u);
}

TEST_F(DrawTest, RoundedRectanglesAreFansOfPrecisionPlusSixVertices) {
    Draw_SetCirclePrecision(24);
    Draw_RoundRect(0, 0, 6, 6, 10, 10, false);
    auto d = Draws();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].type, GFXPT_TRIANGLEFAN);
    ASSERT_EQ(d[0].vertices.size(), 30u);
    // The radius is cut to the nudged width 6.01: the arcs meet the box edges.
    EXPECT_NEAR(MinX(d[0]), 1.0f, 1e-4);
    EXPECT_NEAR(MaxX(d[0]), 7.01f, 1e-4);
    EXPECT_EQ(d[0].vertices[29].x, d[0].vertices[1].x);

    dev->ClearLog();
    Draw_RoundRect(0, 0, 6, 6, 2, 2, true);
    d = Draws();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].type, GFXPT_LINESTRIP);
    // The strip runs along the edge only: its first vertex is the second.
    EXPECT_EQ(d[0].vertices[0].x, d[0].vertices[1].x);
    EXPECT_EQ(d[0].vertices[0].y, d[0].vertices[1].y);
}

TEST_F(DrawTest, ZeroLengthWideLinesAndArrowsDrawNothingButOtherDegenerateShapesDo) {
    Draw_LineWidth(5, 5, 5, 5, 3);
    Draw_LineWidthColour(5, 5, 5, 5, 3, 0, 0);
    Draw_Arrow(5, 5, 5, 5, 4);
    EXPECT_TRUE(Draws().empty());
    Draw_Line(5, 5, 5, 5);
    Draw_Rectangle(5, 5, 5, 5, false);
    EXPECT_EQ(Draws().size(), 2u);
}

TEST_F(DrawTest, AWideLineIsAFanAroundTheMovedEnds) {
    Draw_LineWidthColour(0, 0, 10, 0, 4, 0x0000FF, 0x00FF00);
    auto d = Draws();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].type, GFXPT_TRIANGLEFAN);
    ASSERT_EQ(d[0].vertices.size(), 4u);
    EXPECT_FLOAT_EQ(d[0].vertices[0].x, 1);
    EXPECT_FLOAT_EQ(d[0].vertices[0].y, 3);
    EXPECT_FLOAT_EQ(d[0].vertices[2].x, 11);
    EXPECT_FLOAT_EQ(d[0].vertices[2].y, -1);
    EXPECT_EQ(d[0].vertices[1].colour, 0xFF00FF00u);
    EXPECT_EQ(d[0].vertices[3].colour, 0xFFFF0000u);
}

TEST_F(DrawTest, HealthBarsClampTheirAmountAndBlendThroughTheMiddleColour) {
    const uint32_t back = 0x202020, lo = 0x0000FF, hi = 0x00FF00, mid = Colour_Merge(lo, hi, 0.5f);
    // Amount 0: only the back and its border.
    Draw_Healthbar(0, 0, 100, 10, 0, back, lo, mid, hi, 0, true, true);
    auto d = Draws();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].type, GFXPT_TRIANGLEFAN);
    EXPECT_EQ(d[1].type, GFXPT_LINESTRIP);

    dev->ClearLog();
    Draw_Healthbar(0, 0, 100, 10, 50, back, lo, mid, hi, 0, false, false);
    d = Draws();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].vertices[0].colour, Colour_ToVertexARGB(mid, 255));
    EXPECT_FLOAT_EQ(d[0].vertices[1].x, 51.01f);  // half the width, past its last pixel

    dev->ClearLog();
    Draw_Healthbar(0, 0, 100, 10, 150, back, lo, mid, hi, 1, false, false);
    d = Draws();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].vertices[0].colour, Colour_ToVertexARGB(hi, 255));
    EXPECT_FLOAT_EQ(d[0].vertices[0].x, 0);  // a full bar from the right is the whole box
}

TEST_F(DrawTest, ThePrimitiveListDropsVerticesPastItsRoomAndDrawsOnlyWholePrimitives) {
    Draw_PrimitiveBegin(GFXPT_POINTLIST, -1);
    for (int i = 0; i < 1005; ++i) Draw_PrimitiveVertex(static_cast<float>(i), 0);
    EXPECT_EQ(Draw_PrimitiveCount(), PrimitiveList_Capacity);
    Draw_PrimitiveEnd();
    auto d = Draws();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].vertices.size(), 1001u);

    // Two vertices of a triangle list make no triangle.
    dev->ClearLog();
    Draw_PrimitiveBegin(GFXPT_TRIANGLELIST, -1);
    Draw_PrimitiveVertex(0, 0);
    Draw_PrimitiveVertex(1, 0);
    Draw_PrimitiveEnd();
    EXPECT_TRUE(Draws().empty());

    // End does not empty the list: twice draws it twice.
    Draw_PrimitiveVertex(1, 1);
    Draw_PrimitiveEnd();
    Draw_PrimitiveEnd();
    d = Draws();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].vertices.size(), 6u);
}

TEST_F(DrawTest, AStrayVertexOfAListDoesNotShiftTheTrianglesAfterIt) {
    Draw_PrimitiveBegin(GFXPT_TRIANGLELIST, g_Display.whiteTexture);
    for (int i = 0; i < 4; ++i) Draw_PrimitiveVertex(static_cast<float>(i), 0);
    Draw_PrimitiveEnd();
    // The filled triangle shape shares the run (same type, texture and layout).
    Draw_Triangle(100, 100, 110, 100, 100, 110, false);
    auto d = Draws();
    ASSERT_EQ(d.size(), 1u);
    ASSERT_EQ(d[0].vertices.size(), 6u);
    EXPECT_FLOAT_EQ(d[0].vertices[3].x, 101);  // the shape's first corner starts a triangle
}

TEST_F(DrawTest, TexturedListVerticesMapIntoTheirPageEntry) {
    std::vector<uint32_t> px(64 * 32, 0xFFFFFFFFu);
    int page = Texture_CreateFromPixels(64, 32, px.data(), static_cast<uint32_t>(px.size() * 4));
    TexturePageEntry entry = {16, 8, 8, 4, 0, 0, 8, 4, 8, 4, static_cast<int16_t>(page)};
    Draw_PrimitiveBegin(GFXPT_TRIANGLELIST, TexturePageEntry_ToHandle(&entry));
    Draw_PrimitiveVertexTexture(0, 0, 0, 0);
    Draw_PrimitiveVertexTexture(1, 0, 1, 0);
    Draw_PrimitiveVertexTextureColour(0, 1, 0.5f, 1, 0x0000FF, 0.5f);
    Draw_PrimitiveEnd();
    auto d = Draws();
    ASSERT_EQ(d.size(), 1u);
    ASSERT_EQ(d[0].vertices.size(), 3u);
    EXPECT_FLOAT_EQ(d[0].vertices[0].u, 16.0f / 64);
    EXPECT_FLOAT_EQ(d[0].vertices[1].u, 24.0f / 64);
    EXPECT_FLOAT_EQ(d[0].vertices[2].u, 20.0f / 64);
    EXPECT_FLOAT_EQ(d[0].vertices[2].v, 12.0f / 32);
    EXPECT_EQ(d[0].vertices[2].colour, 0x7FFF0000u);
}

// A background deleted between the begin and its vertices frees its entry:
// the vertices map as the entry said at the begin.
TEST_F(DrawTest, VerticesAfterTheEntryWentMapAsAtTheBegin) {
    std::vector<uint32_t> px(64 * 32, 0xFFFFFFFFu);
    int page = Texture_CreateFromPixels(64, 32, px.data(), static_cast<uint32_t>(px.size() * 4));
    static TexturePageEntry entry;
    entry = {16, 8, 8, 4, 0, 0, 8, 4, 8, 4, static_cast<int16_t>(page)};
    Draw_PrimitiveBegin(GFXPT_TRIANGLELIST, TexturePageEntry_ToHandle(&entry));
    std::memset(&entry, 0x7F, sizeof entry);  // the memory reused for something else
    for (int i = 0; i < 3; ++i) Draw_PrimitiveVertexTexture(0, 0, 1, 1);
    Draw_PrimitiveEnd();
    auto d = Draws();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_FLOAT_EQ(d[0].vertices[0].u, 24.0f / 64);
    EXPECT_FLOAT_EQ(d[0].vertices[0].v, 12.0f / 32);
    entry.page = -1;  // names nothing for the tests after
}

TEST_F(DrawTest, AnUnknownTextureIsAnIllegalTextureAndNeverAnAddress) {
    Draw_PrimitiveBegin(GFXPT_TRIANGLELIST, 5);
    EXPECT_TRUE(GraphicsSaid("Illegal texture supplied."));
    GraphicsMessages().clear();
    Draw_PrimitiveBegin(GFXPT_TRIANGLELIST, TexturePageEntry_HandleBase + 123456);
    EXPECT_TRUE(GraphicsSaid("Illegal texture supplied."));
    GraphicsMessages().clear();
    Draw_PrimitiveBegin(GFXPT_TRIANGLELIST, -1);
    EXPECT_TRUE(GraphicsMessages().empty());
}

TEST_F(DrawTest, ShapesOfOneLayoutShareABatchUntilSomethingChanges) {
    // Filled rectangles and triangles: one run.
    Draw_Rectangle(0, 0, 10, 10, false);
    Draw_Rectangle(20, 0, 30, 10, false);
    Draw_Triangle(0, 20, 10, 20, 0, 30, false);
    EXPECT_EQ(Draws().size(), 1u);

    // A change of layout, of primitive type or of a render state breaks it.
    dev->ClearLog();
    Draw_Rectangle(0, 0, 10, 10, false);
    Draw_Ellipse(0, 0, 10, 10, false);  // 16-byte vertices, untextured
    Draw_Point(1, 1);                   // a point list
    Draw_Rectangle(0, 0, 10, 10, false);
    GPU_SetBlendMode(1);
    Draw_Rectangle(0, 0, 10, 10, false);
    GPU_SetBlendMode(0);
    EXPECT_EQ(Draws().size(), 5u);

    // Strips and fans never take another shape.
    dev->ClearLog();
    Draw_RectangleColour(0, 0, 1, 1, 0, 0, 0, 0, false);
    Draw_RectangleColour(0, 0, 1, 1, 0, 0, 0, 0, false);
    EXPECT_EQ(Draws().size(), 2u);
}

TEST_F(DrawTest, ClearsFlushFirstAndCarryTheirAlpha) {
    Draw_Rectangle(0, 0, 10, 10, false);
    Draw_ClearAlpha(0x0000FF, 0.5f);
    ASSERT_GE(dev->log.size(), 2u);
    // The pending rectangle reached the device before the clear.
    size_t draw = dev->log.size(), clear = dev->log.size();
    for (size_t i = 0; i < dev->log.size(); ++i) {
        if (dev->log[i].op == NULLOP_DRAW && draw == dev->log.size()) draw = i;
        if (dev->log[i].op == NULLOP_CLEAR) clear = i;
    }
    ASSERT_LT(draw, clear);
    EXPECT_EQ(dev->log[clear].b, 0x7FFF0000u);
}

TEST_F(DrawTest, TheGameDataColourIsAVertexColourWord) {
    Draw_SetVertexColourWord(0xFF0000FFu);  // blue as 0xAARRGGBB
    EXPECT_EQ(Draw_GetColour(), 0xFF0000u);
    Draw_ResetColour();
    EXPECT_EQ(Draw_GetVertexColour(), 0xFF000000u);
}

TEST(PixelHelpers, SwapRedAndBlueAndMakeOpaque) {
    uint8_t px[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    Pixels_SwapRedBlue(px, 2, 1);
    Pixels_SetOpaque(px, 2, 1);
    const uint8_t want[8] = {3, 2, 1, 255, 7, 6, 5, 255};
    EXPECT_EQ(0, std::memcmp(px, want, 8));
}

}  // namespace
