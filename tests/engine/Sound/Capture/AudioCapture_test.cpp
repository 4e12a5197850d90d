// What the audio engine makes heard, mixed through OpenAL's loopback device
// frame by frame as the game steps.
#include <gtest/gtest.h>

#include "engine/Sound/AudioTestKit.h"
#include "support/WaveCapture.h"

using namespace audiotest;

namespace {

// Tests name a sound by its place in this list, so a new entry belongs at the end.
const std::vector<SoundSpec> kSounds = {
    {"sndSine", "mono16.wav"},     // 0: 440 Hz, 0.5 s
    {"sndShort", "short16.wav"},   // 1: 440 Hz, 0.1 s
};
// Lengths in samples are fractions of this rate: kRate / 2 is 22050 samples or 0.5 s, kRate / 50
// is 882 samples or 20 ms. The first test checks it against the captured rate.
constexpr int kRate = 44100;

// Until the voice has played out (at most three seconds), then a little
// more.
void HearUntilDone(AudioSession& session, int32_t id) {
    // 180 frames at 60 a second make the three seconds, a bound that also ends the wait for a
    // voice that never finishes. The 0.2 s tail puts silence behind the sound, which separates it
    // from a following one.
    for (int i = 0; i < 180 && Audio_IsPlaying(id); ++i) session.Hear();
    session.HearSeconds(0.2);
}

// Runs `play` in a session of its own and gives what it heard.
template <typename Play>
WaveSamples Capture(Play play) {
    // The capture setup has to precede the session, which opens the device. The samples are copied
    // out before the session is destroyed on return.
    WaveCapture_Install();
    AudioSession session(kSounds, {}, Output::Loopback);
    EXPECT_TRUE(session.Started());
    play(session);
    return session.heard;
}

// The game's listener: at (0, 0, 1000), up (0, -1, 0), so +x is on the right.
void GameListener() { Audio_SetListenerOrientation(0, 0, 0, 1000, 0, -1, 0); }

TEST(AudioCapture, ASineIsHeardAtItsPitch) {
    WaveSamples plain = Capture([](AudioSession& session) { HearUntilDone(session, Audio_PlaySound(0, 1, false)); });
    ASSERT_EQ(plain.rate, kRate);
    const Span span = LoudSpan(plain.left);
    EXPECT_NEAR(span.Length(), kRate / 2, kRate / 50);
    EXPECT_NEAR(Frequency(plain.left, span, kRate), 440.0, 6.0);

    WaveSamples doubled = Capture([](AudioSession& session) {
        const int32_t id = Audio_PlaySound(0, 1, false);
        // No frame has been heard yet, so the whole sound runs at double speed: 0.25 s, about
        // 11025 samples, at 880 Hz.
        Audio_SetPitch(id, 2.0f);
        HearUntilDone(session, id);
    });
    const Span fast = LoudSpan(doubled.left);
    EXPECT_NEAR(fast.Length(), kRate / 4, kRate / 50);
    EXPECT_NEAR(Frequency(doubled.left, fast, kRate), 880.0, 12.0);
}

TEST(AudioCapture, MasterGainZeroAndAStopGiveSilence) {
    WaveSamples muted = Capture([](AudioSession& session) {
        Audio_SetMasterGain(0, 0.0);
        Audio_PlaySound(0, 1, false);
        session.HearSeconds(0.3);
    });
    // An empty capture would also pass as silent, so first make sure that more than 0.1 s was
    // recorded.
    ASSERT_GT(muted.left.size(), static_cast<size_t>(kRate / 10));
    EXPECT_EQ(LoudSpan(muted.left, 1).Length(), 0u);

    WaveSamples stopped = Capture([](AudioSession& session) {
        Audio_PlaySound(0, 1, true);
        session.HearSeconds(0.25);
        Audio_StopAll(true);
        session.HearSeconds(0.4);
    });
    const Span loud = LoudSpan(stopped.left);
    ASSERT_GT(loud.Length(), static_cast<size_t>(kRate / 10));
    // The looping sound would otherwise last to the end of the capture. Of the 0.4 s heard after
    // the stop, at least the final 0.1 s must be quiet.
    EXPECT_LT(loud.end + kRate / 10, stopped.left.size());  // silent from the stop on
}

TEST(AudioCapture, AFadeFallsSteadilyToSilence) {
    WaveSamples fade = Capture([](AudioSession& session) {
        const int32_t id = Audio_PlaySound(0, 1, true);
        Audio_SetGain(id, 0.0f, 500);  // 31 frames at 60 a second
        // The loop below watches the voice's fade counter. Running past frame 45 leaves some 14
        // frames, over 0.2 s, after the 31 of the fade, which the silence checks at the end need.
        const CAudioVoice* voice = Audio_FindVoice(id);
        // Until the fade is over and a little more.
        for (int frame = 1; frame <= 200 && !(voice->fadeFrames == 0 && frame > 45); ++frame) session.Hear();
    });
    const Span span = LoudSpan(fade.left, 50);
    // 50 ms hold 22 periods of 440 Hz, so a window's level hardly depends on where in the wave it
    // begins.
    const size_t window = kRate / 20;
    ASSERT_GT(span.Length(), 5 * window);
    double previous = Rms(fade.left, span.begin, span.begin + window);
    for (size_t at = span.begin + window; at + window <= span.end; at += window) {
        const double rms = Rms(fade.left, at, at + window);
        EXPECT_LE(rms, previous * 1.02 + 1.0) << "window at " << at - span.begin;
        previous = rms;
    }
    EXPECT_LT(span.end + window, fade.left.size());
    EXPECT_EQ(Rms(fade.left, fade.left.size() - window, fade.left.size()), 0.0);
}

TEST(AudioCapture, NearIsLouderThanFarUnderEveryAttenuatingModel) {
    for (int model = 0; model <= 6; ++model) {
        WaveSamples s = Capture([model](AudioSession& session) {
            GameListener();
            // Listener and model are set and passed through an update before the first sound
            // starts, so both sounds are placed under the same settings.
            Audio_SetFalloffModel(model);
            Audio_Update();
            HearUntilDone(session, Audio_PlaySoundAt(1, 0, 0, 150, 100, 1000, 1, false, 1));
            HearUntilDone(session, Audio_PlaySoundAt(1, 0, 0, 800, 100, 1000, 1, false, 1));
        });
        const std::vector<Span> bursts = Bursts(s.left, kRate / 20, 20);
        // Both bursts are indexed below, so a missing one must end the test here.
        ASSERT_EQ(bursts.size(), 2u) << "model " << model;
        const double near = Rms(s.left, bursts[0].begin, bursts[0].end);
        const double far = Rms(s.left, bursts[1].begin, bursts[1].end);
        if (model == 0) {
            EXPECT_NEAR(near, far, near * 0.05) << "no falloff";
        } else {
            EXPECT_GT(near, far * 1.5) << "model " << model;
        }
    }
}

TEST(AudioCapture, PlusXSoundsOnTheRight) {
    WaveSamples s = Capture([](AudioSession& session) {
        GameListener();
        Audio_Update();
        HearUntilDone(session, Audio_PlaySoundAt(0, 300, 0, 0, 100, 1000, 1, false, 1));
    });
    // The span is taken from the right channel, the one expected to be loud, and the left is
    // measured over the same samples. OpenAL places only mono sounds in space, hence the mono
    // file.
    const Span span = LoudSpan(s.right);
    ASSERT_GT(span.Length(), static_cast<size_t>(kRate / 4));
    EXPECT_GT(Rms(s.right, span.begin, span.end), 2.0 * Rms(s.left, span.begin, span.end));
}

}  // namespace
