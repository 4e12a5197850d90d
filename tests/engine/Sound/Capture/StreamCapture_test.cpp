// Streamed sounds as heard: loops without a gap, and seek, pause, resume and
// stop showing in what is heard within 100 ms of the command (one 16 ms
// pass of the streaming thread plus the mixer's period). Heard through
// OpenAL's loopback device, frame by frame once the streaming threads have
// had their pass.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "Sound/Audio_Ogg.h"
#include "engine/Sound/AudioTestKit.h"
#include "support/TempSandbox.h"
#include "support/WaveCapture.h"

using namespace audiotest;

namespace {

constexpr int kStreamRate = 44100;

// A sample's time: hearing starts with the session.
double SampleSeconds(size_t sample) { return static_cast<double>(sample) / kStreamRate; }

class StreamCapture : public ::testing::Test {
protected:
    StreamCapture() {
        WaveCapture_Install();
        for (const char* f : {"loop03.ogg", "twotone.ogg"}) {
            std::filesystem::copy_file(SoundPath(f), sandbox.program + f);
        }
    }
    // Runs `play` in a session of its own and gives what it heard.
    template <typename Play>
    WaveSamples Capture(Play play) {
        AudioSession session(std::vector<SoundSpec>{{"musLoop", "loop03.ogg", 100}, {"musTwoTone", "twotone.ogg", 100}},
                             {}, Output::Loopback);
        EXPECT_TRUE(session.Started());
        play(session);
        return session.heard;
    }
    TempSandbox sandbox;
};

// The longest run of near-silent samples inside a span.
size_t LongestQuiet(const std::vector<int16_t>& s, Span span) {
    size_t longest = 0, run = 0;
    for (size_t i = span.begin; i < span.end; ++i) {
        run = std::abs(s[i]) < 30 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

TEST_F(StreamCapture, ALoopingStreamWrapsWithoutAGap) {
    const WaveSamples s = Capture([](AudioSession& session) {
        const int32_t id = Audio_PlaySound(0, 1, true);
        session.HearSeconds(1.2);  // four times round the 0.3 s loop
        Audio_StopSound(id);
        session.HearSeconds(0.1);
    });
    const Span span = LoudSpan(s.left);
    ASSERT_GT(span.Length(), static_cast<size_t>(kStreamRate));
    EXPECT_LE(LongestQuiet(s.left, span), 3u);
    EXPECT_NEAR(Frequency(s.left, span, kStreamRate), 441.0, 6.0);
}

TEST_F(StreamCapture, PauseResumeAndStopShowWithinATenthOfASecond) {
    double paused = 0, resumed = 0, stopped = 0;
    float position = 0;
    const WaveSamples s = Capture([&](AudioSession& session) {
        const int32_t id = Audio_PlaySound(0, 1, true);
        session.HearSeconds(0.4);
        paused = session.heard.Seconds();
        Audio_PauseSound(id);
        position = Audio_GetTrackPos(id);
        session.HearSeconds(0.3);
        resumed = session.heard.Seconds();
        Audio_ResumeSound(id);
        session.HearSeconds(0.3);
        stopped = session.heard.Seconds();
        Audio_StopSound(id);
        session.HearSeconds(0.3);
    });
    const std::vector<Span> bursts = Bursts(s.left, kStreamRate / 20, 30);
    ASSERT_EQ(bursts.size(), 2u);
    EXPECT_NEAR(SampleSeconds(bursts[0].end), paused, 0.1);
    // The track position at the pause is what had been heard, round the loop.
    const double apart = std::fmod(std::fabs(position - SampleSeconds(bursts[0].Length())), 0.3);
    EXPECT_LT(std::min(apart, 0.3 - apart), 0.03) << position;
    EXPECT_NEAR(SampleSeconds(bursts[1].begin), resumed, 0.1);
    EXPECT_NEAR(SampleSeconds(bursts[1].end), stopped, 0.1);
}

// The frequency of 20 ms windows: 440 Hz for the first half of the two-tone
// stream, 880 Hz for the second.
double FirstHighTone(const WaveSamples& s, size_t from) {
    const size_t window = kStreamRate / 50;
    for (size_t at = from; at + window <= s.left.size(); at += window / 4) {
        if (Rms(s.left, at, at + window) > 1000 && Frequency(s.left, {at, at + window}, kStreamRate) > 700) {
            return SampleSeconds(at + window / 2);
        }
    }
    return -1;
}

TEST_F(StreamCapture, ASeekShowsWithinATenthOfASecond) {
    double sought = 0;
    const WaveSamples s = Capture([&](AudioSession& session) {
        const int32_t id = Audio_PlaySound(1, 1, false);
        session.HearSeconds(0.2);
        sought = session.heard.Seconds();
        Audio_SetTrackPos(id, 0.6f);
        session.HearSeconds(0.6);
    });
    const Span span = LoudSpan(s.left);
    const double high = FirstHighTone(s, span.begin);
    EXPECT_NEAR(high, sought, 0.1);
    // From 0.6 s on, 0.4 s of the stream are left.
    EXPECT_NEAR(SampleSeconds(span.end) - high, 0.4, 0.05);
}

TEST_F(StreamCapture, CommandsPostedBeforeTheStartShapeIt) {
    // A seek before the thread took the start: it starts there.
    const WaveSamples sought = Capture([](AudioSession& session) {
        int32_t channel = 0;
        COggThread* thread = g_OggAudio.GetThreadForVoice(0, &channel);
        {
            MutexLock hold(thread->lock);
            Audio_SetTrackPos(Audio_PlaySound(1, 1, false), 0.6f);
        }
        session.HearSeconds(0.7);
    });
    const Span span = LoudSpan(sought.left);
    ASSERT_GT(span.Length(), static_cast<size_t>(kStreamRate / 4));
    EXPECT_NEAR(SampleSeconds(span.Length()), 0.4, 0.05);
    EXPECT_NEAR(Frequency(sought.left, span, kStreamRate), 880.0, 12.0);

    // A stop before the thread took the start: it never starts.
    const WaveSamples stopped = Capture([](AudioSession& session) {
        int32_t channel = 0;
        COggThread* thread = g_OggAudio.GetThreadForVoice(0, &channel);
        {
            MutexLock hold(thread->lock);
            Audio_PlaySound(0, 1, true);
            Audio_StopAll(true);
        }
        session.HearSeconds(0.3);
    });
    ASSERT_GT(stopped.left.size(), static_cast<size_t>(kStreamRate / 5));
    EXPECT_EQ(LoudSpan(stopped.left, 1).Length(), 0u);
}

}  // namespace
