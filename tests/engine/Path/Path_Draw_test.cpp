// draw_path on the null device: a line strip of length / 4 segments.
#include <gtest/gtest.h>

#include <vector>

#include "Graphics_API/GraphicsDevice.h"
#include "Path/Path_Class.h"
#include "Path/Path_Main.h"
#include "engine/Function/GraphicsBuiltinsFixture.h"
#include "engine/Graphics/DrawCapture.h"

namespace {

struct PathDraw : GraphicsBuiltinsTest {
    void TearDown() override {
        // Paths go first, before the base fixture takes down its own state.
        Path_Free();
        GraphicsBuiltinsTest::TearDown();
    }
    // A straight open path from (10, 20) to (10 + length, 20).
    int Line(float length) {
        int p = Path_Add();
        Path_Get(p)->SetClosed(false);
        Path_Get(p)->AddPoint(10, 20, 100);
        Path_Get(p)->AddPoint(10 + length, 20, 100);
        return p;
    }
    // Returns the vertices of the single line strip drawn since the log was last cleared, or an
    // empty list when nothing was drawn.
    std::vector<CapturedVertex> Strip() {
        std::vector<CapturedDraw> draws = CaptureDraws(dev);
        if (draws.empty()) return {};
        EXPECT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].type, (uint32_t)GFXPT_LINESTRIP);
        return draws[0].vertices;
    }
};

TEST_F(PathDraw, SegmentsAreAQuarterOfTheLengthRoundedToEven) {
    struct Case {
        float length;
        size_t vertices;
    };
    // A tie goes to the even count: 6 / 4 = 1.5 and 10 / 4 = 2.5 both give 2 segments, 14 / 4 =
    // 3.5 gives 4. Length 2 gives 0 segments and draws nothing; otherwise there is one vertex more
    // than segments.
    for (Case c : {Case{2, 0}, Case{6, 3}, Case{10, 3}, Case{14, 5}, Case{100, 26}}) {
        dev->ClearLog();
        Val r = Call("draw_path", {Line(c.length), 0, 0, 1});
        EXPECT_TRUE(r.IsUndefined());
        std::vector<CapturedVertex> v = Strip();
        ASSERT_EQ(v.size(), c.vertices) << c.length;
        // front and back must not be called on an empty list.
        if (c.vertices == 0) continue;
        EXPECT_EQ(v.front().x, 10);  // absolute: where the path lies
        EXPECT_EQ(v.front().y, 20);
        EXPECT_EQ(v.back().x, 10 + c.length);
    }
}

TEST_F(PathDraw, RelativeDrawingStartsAtThePoint) {
    Draw_SetColour(0x0000FF);
    Call("draw_path", {Line(10), 100, 50, 0});
    std::vector<CapturedVertex> v = Strip();
    ASSERT_EQ(v.size(), 3u);
    // Two segments of 5 units, moved so that the path's start (10, 20) lands on (100, 50).
    const float xs[] = {100, 105, 110};
    for (size_t i = 0; i < v.size(); i++) {
        EXPECT_EQ(v[i].x, xs[i]);
        EXPECT_EQ(v[i].y, 50);
        // The draw colour holds red in its low byte, the vertex colour in its third, under a full
        // alpha.
        EXPECT_EQ(v[i].colour, 0xFFFF0000u);  // the draw colour, red
    }
}

TEST_F(PathDraw, ALongPathLosesTheVerticesPastTheListsEnd) {
    Call("draw_path", {Line(8000), 0, 0, 1});  // 2000 segments
    std::vector<CapturedVertex> v = Strip();
    ASSERT_EQ(v.size(), (size_t)PrimitiveList_Capacity);
    // Vertices keep the 4-unit spacing of all 2000 segments, so the strip stops short instead of
    // being stretched to the path's end.
    EXPECT_EQ(v.back().x, 10 + 8000.0f * (PrimitiveList_Capacity - 1) / 2000);
}

TEST_F(PathDraw, AMissingPathIsReported) {
    for (int id : {-1, 0, 3}) {
        // Cleared for each id, or the first message would satisfy the later rounds.
        GraphicsMessages().clear();
        Call("draw_path", {id, 0, 0, 0});
        EXPECT_TRUE(GraphicsSaid("Trying to drawn non-existing path.")) << id;
    }
    EXPECT_TRUE(CaptureDraws(dev).empty());
}

}  // namespace
