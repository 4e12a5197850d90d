// The debug overlay on the null device: its text's tab stops, the timing
// bars, the marker limits, the run statistics and the panel's taps.
#include "Graphics/DebugOverlay.h"

#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <string>
#include <utility>

#include "Core/RunFlags.h"
#include "Graphics/Graphics_Window.h"
#include "Graphics_API/Graphics_Support.h"
#include "engine/Graphics/DrawCapture.h"
#include "engine/Graphics_API/NullGraphicsFixture.h"
#include "support/ConsoleCapture.h"

namespace {

std::deque<std::pair<float, float>> s_taps;

class DebugOverlayTest : public NullGraphicsTest {
protected:
    void Configure() override { BuiltinImages_SetEngineTable(); }  // the glyphs
    void SetUp() override {
        NullGraphicsTest::SetUp();
        DebugOverlay_ResetStats();
        DebugFlagWord = 0;
        Window_SetBaseSize(640, 480);
        s_taps.clear();
        savedTap = g_DebugOverlayServices.tap;
        g_DebugOverlayServices.tap = [](float* x, float* y) {
            if (s_taps.empty()) return false;
            *x = s_taps.front().first;
            *y = s_taps.front().second;
            s_taps.pop_front();
            return true;
        };
    }
    void TearDown() override {
        g_DebugOverlayServices.tap = savedTap;
        DebugFlagWord = 0;
        NullGraphicsTest::TearDown();
    }
    // One frame end with a tap at the centre of a cell of the 10 x 10 grid.
    void TapCell(int column, int row) {
        s_taps.emplace_back((column + 0.5f) * 64, (row + 0.5f) * 48);
        DebugOverlay_Draw();
    }
    void TapAt(float x, float y) {
        s_taps.emplace_back(x, y);
        DebugOverlay_Draw();
    }
    bool (*savedTap)(float*, float*) = nullptr;
};

// A tab moves the pen to the next multiple of 64 (staying on one) and draws
// nothing; a space advances without drawing.
TEST_F(DebugOverlayTest, TabStopsAndSpaces) {
    const float a = DebugOverlay_TextWidth("A");
    const struct {
        float x;
        const char* text;
        float advance;
        size_t glyphs;
    } cases[] = {
        {64, "\t", 0, 0},          {65, "\t", 63, 0},     {64, "\tA", a, 1},
        {0, "A\tA", 64 + a, 2},    {0, " ", 7, 0},        {10, "AA", 2 * a, 2},
    };
    for (const auto& c : cases) {
        dev->ClearLog();
        EXPECT_EQ(DebugOverlay_DrawText(c.x, 0, 1, 1, 0xFFFFFFFF, c.text, 100), c.advance) << c.x << " " << c.text;
        EXPECT_EQ(VertexCount(CaptureDraws(dev)), 6 * c.glyphs) << c.text;
    }
    // The glyph after a tab at 65 starts at 128; the maximum cuts the text.
    dev->ClearLog();
    DebugOverlay_DrawText(65, 0, 1, 1, 0xFFFFFFFF, "\tAAAA", 2);
    const auto draws = CaptureDraws(dev);
    ASSERT_EQ(VertexCount(draws), 6u);
    EXPECT_EQ(draws[0].vertices[0].x, 128);
}

// With the timing bit the frame's markers are quads from y 10 to 20 and the
// budget's quarters five white lines from y 8 to 20; the FPS line is text
// at the top left.
TEST_F(DebugOverlayTest, TimingBarsAndTheFpsLine) {
    DebugFlagWord = DEBUG_OVERLAY_TIMING;
    DebugOverlay_ResetFrame();
    DebugOverlay_BeginMarker(DEBUG_MARKER_UPDATE, "Update");
    DebugOverlay_EndMarker();
    dev->ClearLog();
    DebugOverlay_Draw();
    int bars = 0, lineVertices = 0, glyphs = 0;
    for (const CapturedDraw& d : CaptureDraws(dev)) {
        if (d.type == GFXPT_LINELIST) {
            for (const CapturedVertex& v : d.vertices) {
                EXPECT_TRUE(v.y == 8 || v.y == 20);
                EXPECT_EQ(int(v.x) % 160, 0);
                ++lineVertices;
            }
            continue;
        }
        for (size_t i = 0; i + 6 <= d.vertices.size(); i += 6) {
            const CapturedVertex& v = d.vertices[i];
            if (v.u != 0 || v.v != 0) {
                ++glyphs;
                EXPECT_LT(v.y, 20);
                EXPECT_LT(v.x, 320);
            } else {
                EXPECT_EQ(v.y, 10);
                EXPECT_EQ(d.vertices[i + 2].y, 20);
                ++bars;
            }
        }
    }
    EXPECT_EQ(bars, 2);  // "Total" and "Update"
    EXPECT_EQ(lineVertices, 10);
    EXPECT_GT(glyphs, 0);
}

// Past 1024 markers a frame takes no more, and past 20 open ones none
// opens; the ignored marker's end closes the one below it, and an end with
// nothing open does nothing.
TEST_F(DebugOverlayTest, MarkerLimits) {
    DebugOverlay_ResetFrame();  // "Total"
    DebugOverlay_BeginMarker(1, "A");
    for (int i = 0; i < 1022; ++i) {
        DebugOverlay_BeginMarker(2, "B");
        DebugOverlay_EndMarker();
    }
    EXPECT_EQ(DebugOverlay_MarkerCount(), 1024);
    DebugOverlay_BeginMarker(3, "the 1025th");
    EXPECT_EQ(DebugOverlay_MarkerCount(), 1024);
    EXPECT_EQ(DebugOverlay_OpenDepth(), 2);
    DebugOverlay_EndMarker();  // closes "A"
    EXPECT_EQ(DebugOverlay_OpenDepth(), 1);
    DebugOverlay_EndMarker();
    DebugOverlay_EndMarker();
    EXPECT_EQ(DebugOverlay_OpenDepth(), 0);

    DebugOverlay_ResetFrame();
    for (int i = 1; i < 20; ++i) DebugOverlay_BeginMarker(4, "open");
    EXPECT_EQ(DebugOverlay_OpenDepth(), 20);
    DebugOverlay_BeginMarker(5, "the 21st");
    EXPECT_EQ(DebugOverlay_OpenDepth(), 20);
    EXPECT_EQ(DebugOverlay_MarkerCount(), 20);
}

// The first 101 frames leave the run statistics alone, which print their
// start values at exit; the 102nd counts.
TEST_F(DebugOverlayTest, TheFirst101FramesAreNotCounted) {
    for (int i = 0; i < 101; ++i) DebugOverlay_Draw();
    const DebugOverlayStats before = DebugOverlay_GetStats();
    EXPECT_EQ(before.minimum, INT_MAX);
    EXPECT_EQ(before.maximum, INT_MIN);
    EXPECT_EQ(before.average, 30);
    EXPECT_EQ(before.frames, 101);
    {
        ConsoleCapture console;
        DebugOverlay_PrintFpsStats();
        const std::string rule(63, '-');
        EXPECT_EQ(console.text,
                  rule + "\nminFPS, maxFPS, avgFPS\n2147483647, -2147483648, 30\n" + rule + "\n");
    }
    DebugOverlay_Draw();
    const DebugOverlayStats after = DebugOverlay_GetStats();
    EXPECT_EQ(after.minimum, after.maximum);
    EXPECT_NE(after.minimum, INT_MAX);
    EXPECT_GT(DebugOverlay_FrameRate(), 0.0f);
}

// Seven taps open the panel, eight more show its toggle items, which then
// switch the timing bars and the audio listing; a wrong tap starts a
// sequence over; "CLOSE" clears the panel and its items.
TEST_F(DebugOverlayTest, PanelTaps) {
    const int open[7][2] = {{0, 0}, {9, 0}, {9, 9}, {0, 9}, {0, 0}, {9, 9}, {0, 0}};
    const int items[8][2] = {{5, 5}, {0, 5}, {9, 5}, {5, 5}, {5, 0}, {5, 9}, {5, 5}, {5, 5}};
    for (int i = 0; i < 6; ++i) TapCell(open[i][0], open[i][1]);
    TapCell(5, 5);  // wrong: starts over
    EXPECT_EQ(DebugFlagWord, 0);
    for (const auto& t : open) TapCell(t[0], t[1]);
    EXPECT_EQ(DebugFlagWord, DEBUG_OVERLAY_PANEL);
    for (const auto& t : items) TapCell(t[0], t[1]);
    EXPECT_EQ(DebugFlagWord, DEBUG_OVERLAY_PANEL | DEBUG_OVERLAY_PANEL_ITEMS);
    TapAt(40, 18);  // "FPS"
    TapAt(40, 38);  // "AUDIO"
    EXPECT_EQ(DebugFlagWord,
              DEBUG_OVERLAY_PANEL | DEBUG_OVERLAY_PANEL_ITEMS | DEBUG_OVERLAY_TIMING | DEBUG_OVERLAY_AUDIO);
    TapAt(640 - 50, 88);  // "CLOSE"
    EXPECT_EQ(DebugFlagWord, DEBUG_OVERLAY_TIMING | DEBUG_OVERLAY_AUDIO);
    // Reopened, the items need their own sequence again.
    for (const auto& t : open) TapCell(t[0], t[1]);
    TapAt(40, 18);
    EXPECT_EQ(DebugFlagWord, DEBUG_OVERLAY_PANEL | DEBUG_OVERLAY_TIMING | DEBUG_OVERLAY_AUDIO);
}

}  // namespace
