// The audio view of the debug overlay on the null device: a line per
// playing source with a box per queued buffer and the play position's bar
// in the first; nothing when nothing plays, nothing when switched off.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <set>
#include <thread>

#include "Core/RunFlags.h"
#include "Function/Function_Misc.h"
#include "Graphics/DebugOverlay.h"
#include "Graphics_API/Graphics_Support.h"
#include "Sound/Audio_Ogg.h"
#include "engine/Graphics/DrawCapture.h"
#include "engine/Graphics_API/NullGraphicsFixture.h"
#include "engine/Sound/AudioTestKit.h"

using namespace audiotest;

namespace {

const std::vector<SoundSpec> kOverlaySounds = {
    {"sndA", "mono16.wav"}, {"sndB", "short16.wav"}, {"sndC", "mono8.wav"}, {"musLayer", "sync440.ogg", 102}};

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
    AudioSession session{kOverlaySounds};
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

// A playing sync group: its heading, its source's two queued buffers as
// white boxes 105 apart two lines down with the position bar over them,
// then a line per channel. Destroyed, only the heading's line is left.
TEST_F(AudioDebugOverlay, TheSyncGroupView) {
    ASSERT_TRUE(session.Started());
    const int32_t group = g_OggAudio.CreateSyncGroup(true);
    g_OggAudio.PlaySound(-1, Audio_GetAsset(3), false, 0.0f, 1, group);
    g_OggAudio.PlaySound(-1, Audio_GetAsset(3), false, 0.0f, 1, group);
    g_OggAudio.StartSyncGroup(group);
    ALint state = AL_INITIAL;
    for (int i = 0; i < 100 && state != AL_PLAYING; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        alGetSourcei(g_OggAudio.GetSyncGroup(group)->source, AL_SOURCE_STATE, &state);
    }
    ASSERT_EQ(state, AL_PLAYING);
    g_OggAudio.SetDebugSyncGroup(group);
    DebugFlagWord = 32;
    const float line = DebugOverlay_LineHeight();
    // The text line a glyph belongs to, counted from y = 100.
    auto row = [line](const Box& b) { return static_cast<int>(std::floor((b.y1 - 100 + 3) / line)); };

    std::set<float> whiteX;
    std::set<int> textRows;
    int bars = 0;
    for (const Box& b : Overlay()) {
        if (b.glyph) {
            textRows.insert(row(b));
        } else if (b.colour == 0xFFFFFFFF) {
            EXPECT_EQ(b.y1, 100 + 2 * line);
            EXPECT_EQ(b.x2 - b.x1, 100);
            whiteX.insert(b.x1);
        } else {
            EXPECT_EQ(b.x2 - b.x1, 1);
            // The source's offset runs across both queued blocks.
            EXPECT_GE(b.x1, 10);
            EXPECT_LT(b.x1, 215);
            ++bars;
        }
    }
    EXPECT_EQ(whiteX, (std::set<float>{10, 115}));
    EXPECT_EQ(bars, 1);
    EXPECT_EQ(textRows, (std::set<int>{0, 2, 4, 5}));

    g_OggAudio.DestroySyncGroup(group);
    textRows.clear();
    for (const Box& b : Overlay()) {
        EXPECT_TRUE(b.glyph);
        textRows.insert(row(b));
    }
    EXPECT_EQ(textRows, (std::set<int>{0}));
    g_OggAudio.SetDebugSyncGroup(-1);
}

}  // namespace
