// A sync group as heard: two looping layers of different lengths, each
// placed on the group's clock before every block, keep their phase from the
// group's start for as long as the group plays.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

#include "Sound/Audio_Ogg.h"
#include "engine/Sound/AudioTestKit.h"
#include "support/LoopbackCapture.h"

using namespace audiotest;

namespace {

constexpr int kSyncRate = 44100;

// Waits until the group's source plays with both its blocks queued, none of
// them played: the group's thread has refilled all that the mixer used up.
// The bound only ends a wait that would never end.
bool WaitForRefill(ALuint source) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        ALint state = 0, queued = 0, processed = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
        if (state == AL_PLAYING && queued == 2 && processed == 0) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

struct Tone {
    double amplitude, phase;
};

// The component of `frequency` in a window, its phase measured from `origin`.
Tone Measure(const std::vector<int16_t>& s, size_t from, size_t length, double frequency, size_t origin) {
    double re = 0, im = 0;
    for (size_t i = from; i < from + length; ++i) {
        const double angle = 2 * std::numbers::pi * frequency * static_cast<double>(i - origin) / kSyncRate;
        re += s[i] * std::cos(angle);
        im += s[i] * std::sin(angle);
    }
    return {2 * std::hypot(re, im) / static_cast<double>(length), std::atan2(im, re)};
}

double PhaseApart(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 2 * std::numbers::pi);
    return std::min(d, 2 * std::numbers::pi - d);
}

// 440 Hz for 0.3 s and 660 Hz for 0.5 s, whole periods each: a layer placed
// anywhere but at the group's position modulo its length would jump in
// phase at a block's start, and a layer that stopped would fade from the
// windows.
TEST(SyncGroupCapture, TwoLayersRepeatOnTheirOwnPeriodsFromTheGroupsStart) {
    // The process's OpenAL set up as for every capture of this binary,
    // whichever of them opens the first device.
    WaveCapture_Install();
    AudioSession session(std::vector<SoundSpec>{{"mus440", "sync440.ogg", 102, 0.4f},
                                                {"mus660", "sync660.ogg", 102, 0.4f}});
    ASSERT_TRUE(session.Started());
    Loopback loopback;
    ASSERT_TRUE(loopback.Open());
    const int32_t group = g_OggAudio.CreateSyncGroup(true);
    for (int32_t sound : {0, 1}) g_OggAudio.PlaySound(-1, Audio_GetAsset(sound), false, 0.0f, 1, group);
    g_OggAudio.StartSyncGroup(group);
    const ALuint source = g_OggAudio.GetSyncGroup(group)->source;
    // 1.8 s in game frames, each less than a block, so the source never
    // runs dry while its thread refills it.
    WaveSamples s;
    for (int frame = 0; frame < 108; ++frame) {
        ASSERT_TRUE(WaitForRefill(source)) << "frame " << frame;
        loopback.Render(s, kSyncRate / 60);
    }
    g_OggAudio.DestroySyncGroup(group);
    loopback.Render(s, kSyncRate / 10);

    const Span span = LoudSpan(s.left);
    ASSERT_GT(span.Length(), static_cast<size_t>(1.5 * kSyncRate));
    const size_t window = kSyncRate / 20;
    for (double frequency : {440.0, 660.0}) {
        const Tone first = Measure(s.left, span.begin + window, window, frequency, span.begin);
        EXPECT_GT(first.amplitude, 0.3 * 32767 * 0.4) << frequency;
        for (size_t at = span.begin + window; at + 2 * window < span.end; at += window) {
            const Tone tone = Measure(s.left, at, window, frequency, span.begin);
            const double seconds = static_cast<double>(at - span.begin) / kSyncRate;
            EXPECT_NEAR(tone.amplitude, first.amplitude, 0.15 * first.amplitude) << frequency << " Hz at " << seconds;
            EXPECT_LT(PhaseApart(tone.phase, first.phase), 0.3) << frequency << " Hz at " << seconds;
        }
    }
}

}  // namespace
