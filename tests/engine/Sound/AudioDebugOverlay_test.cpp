// The audio view of the debug overlay on the null device: a line per
// playing source with a box per queued buffer and the play position's bar
// in the first; nothing when nothing plays, nothing when switched off.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "Debug/DebugOverlay.h"
#include "Function/Function_Misc.h"
#include "Graphics/Graphics_Support.h"
#include "engine/Graphics/DrawCapture.h"
#include "engine/Graphics_API/NullGraphicsFixture.h"
#include "engine/Sound/AudioTestKit.h"

using namespace audiotest;

namespace {

const std::vector<SoundSpec> kSounds = {{"sndA", "mono16.wav"}, {"sndB", "short16.wav"}, {"sndC", "mono8.wav"}};

// One drawn rectangle: its corners, colour and whether it had a texture.
struct Box {
    float x1, y1, x2, y2;
    uint32_t colour;
    bool glyph;
};

class AudioDebugOverlay : public NullGraphicsTest {
protected:
    void Configure() override { BuiltinImages_SetEngineTable(); }  // the overlay's glyphs
    void TearDown() override {
        DebugFlagWord = 0;
        NullGraphicsTest::TearDown();
    }
    // The overlay of one frame end as rectangles.
    std::vector<Box> Overlay() {
        Batch_Flush();
        dev->ClearLog();
        DebugOverlay_Draw();
        std::vector<Box> boxes;
        for (const CapturedDraw& d : CaptureDraws(dev)) {
            for (size_t i = 0; i + 6 <= d.vertices.size(); i += 6) {
                Box b{1e9f, 1e9f, -1e9f, -1e9f, d.vertices[i].colour, false};
                for (size_t j = i; j < i + 6; ++j) {
                    const CapturedVertex& v = d.vertices[j];
                    b.x1 = std::min(b.x1, v.x), b.y1 = std::min(b.y1, v.y);
                    b.x2 = std::max(b.x2, v.x), b.y2 = std::max(b.y2, v.y);
                    b.glyph = b.glyph || v.u != 0 || v.v != 0;
                }
                boxes.push_back(b);
            }
        }
        return boxes;
    }
    AudioSession session{kSounds};
};

TEST_F(AudioDebugOverlay, NothingWhenIdleOrSwitchedOff) {
    ASSERT_TRUE(session.Started());
    DebugFlagWord = 16;
    EXPECT_TRUE(Overlay().empty());
    Audio_PlaySound(0, 5, true);
    DebugFlagWord = 0;
    EXPECT_TRUE(Overlay().empty());
    DebugFlagWord = 32;  // no sync group to show
    EXPECT_TRUE(Overlay().empty());
}

// Two playing sounds and a paused one: two lines, 100 and 115 down, each
// with one white 100-pixel box for its one buffer and a blue bar inside it;
// the paused source is not listed.
TEST_F(AudioDebugOverlay, ALinePerPlayingSource) {
    ASSERT_TRUE(session.Started());
    Audio_PlaySound(0, 5, true);
    Audio_PlaySound(1, 5, true);
    Audio_PauseSound(Audio_PlaySound(2, 5, true));
    DebugFlagWord = 16;
    const std::vector<Box> boxes = Overlay();
    const float line = DebugOverlay_LineHeight();
    const float w3 = DebugOverlay_TextWidth("MMM"), w5 = DebugOverlay_TextWidth("MMMMM");
    const float w8 = DebugOverlay_TextWidth("MMMMMMMM");
    const float boxX = 10 + 3 * w8 + 2 * w3 + w5;
    std::map<float, int> whiteBoxes, bars, glyphRows;
    for (const Box& b : boxes) {
        if (b.glyph) {
            ++glyphRows[b.y1];
        } else if (b.colour == 0xFFFFFFFF) {
            EXPECT_EQ(b.x1, boxX);
            EXPECT_EQ(b.x2 - b.x1, 100);
            EXPECT_EQ(b.y2 - b.y1, line);
            ++whiteBoxes[b.y1];
        } else {
            EXPECT_EQ(b.colour, 0xFF0000FFu);
            EXPECT_EQ(b.x2 - b.x1, 1);
            EXPECT_GE(b.x1, boxX);
            EXPECT_LT(b.x1, boxX + 100);
            ++bars[b.y1];
        }
    }
    EXPECT_EQ(whiteBoxes, (std::map<float, int>{{100.0f, 1}, {100.0f + line, 1}}));
    EXPECT_EQ(bars, (std::map<float, int>{{100.0f, 1}, {100.0f + line, 1}}));
    EXPECT_FALSE(glyphRows.empty());
}

}  // namespace
