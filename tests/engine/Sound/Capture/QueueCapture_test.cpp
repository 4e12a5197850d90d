// A play queue as heard: three buffers of raw samples queued ahead play
// one after the other without a gap between them.
#include <gtest/gtest.h>

#include <cmath>

#include "Buffer/Buffer_Manager.h"
#include "Buffer/IBuffer.h"
#include "engine/Sound/AudioTestKit.h"
#include "support/WaveCapture.h"

using namespace audiotest;

namespace {

constexpr int kQueueRate = 44100;

TEST(QueueCapture, ThreeBuffersPlayWithoutAGap) {
    WaveCapture_Install();
    const std::vector<uint8_t> pcm = ReadFile(SoundPath("queue16.raw"));  // 0.05 s at 22050 Hz
    ASSERT_GT(pcm.size(), 2000u);
    WaveSamples s;
    {
        AudioSession session({}, {}, Output::Loopback);
        ASSERT_TRUE(session.Started());
        const int32_t queue = Audio_CreatePlayQueue(4, 22050, 0);
        for (int i = 0; i < 3; ++i) {
            const int32_t buffer = Buffer_Create(static_cast<int32_t>(pcm.size()), 1, 1);
            Buffer_Get(buffer)->WriteBytes(pcm.data(), 1, static_cast<int32_t>(pcm.size()));
            ASSERT_GT(Audio_QueueSound(queue, buffer, 0, 0), AUDIO_VOICE_BASE);
        }
        ASSERT_GT(Audio_PlaySound(queue, 1, false), AUDIO_VOICE_BASE);
        // Frames until all three have played, and a few more.
        for (int frame = 1, after = 0; after < 6 && frame < 600; ++frame) {
            session.Hear();
            if (!Audio_IsPlaying(queue)) ++after;
        }
        Audio_FreePlayQueue(queue);
        Buffer_DeleteAll();
        s = session.heard;
    }
    const Span span = LoudSpan(s.left);
    // All three, 0.15 s in all, and never a stretch of silence between them.
    EXPECT_NEAR(static_cast<double>(span.Length()) / kQueueRate, 0.15, 0.01);
    size_t longest = 0, run = 0;
    for (size_t i = span.begin; i < span.end; ++i) {
        run = std::abs(s.left[i]) < 30 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_LT(longest, static_cast<size_t>(kQueueRate / 1000));  // under a millisecond
}

}  // namespace
