// Gain and fades, pitch, pause, the playing queries, position and length
// (null back end).
#include <gtest/gtest.h>

#include "engine/Sound/AudioTestKit.h"
#include "support/ConsoleCapture.h"

using namespace audiotest;

namespace {

// Checks the gain, pitch, pause, length and position calls, which take either a sound id or a
// voice id. A setting on a sound reaches its playing voices, yet sound and voice each keep their
// own value, and the source plays the product of the two gains. Fades advance one step per
// AudioSession::Tick, with their length in frames taken from the room speed. Sound 0 lasts half a
// second and sound 1 a full second, which the position limits rely on.
class Gain : public ::testing::Test {
protected:
    Gain() : session(std::vector<SoundSpec>{{"sndLong", "mono16.wav"}, {"sndSecond", "second_stereo16.wav"}}) {}
    AudioSession session;
};

TEST_F(Gain, AOneSecondFadeAtSixtyFramesLastsSixtyTwo) {
    ASSERT_TRUE(session.Started());
    const int32_t id = Audio_PlaySound(0, 5, true);
    CAudioVoice* voice = Audio_FindVoice(id);
    Audio_SetGain(id, 0.0f, 1000);
    EXPECT_EQ(voice->fadeFrames, 62);
    float previous = voice->gain;
    for (int frame = 1; frame <= 62; ++frame) {
        AudioSession::Tick();
        // The steps are equal: from 1.0 to 0 in 62 frames is about 0.0161 a frame. The tolerance
        // absorbs the rounding that repeated float subtraction builds up.
        EXPECT_NEAR(previous - voice->gain, 1.0f / 62.0f, 1e-5f) << frame;
        EXPECT_FLOAT_EQ(SourceFloat(voice, AL_GAIN), voice->gain) << frame;
        previous = voice->gain;
    }
    EXPECT_NEAR(voice->gain, 0.0f, 1e-5f);
    EXPECT_EQ(voice->fadeFrames, 0);

    // A fade up to 2.0 stops at 1.0.
    Audio_SetGain(id, 2.0f, 100);
    // 100 ms is far shorter than 30 frames at this speed, so the ticks run past the end of the
    // fade.
    AudioSession::Tick(30);
    EXPECT_FLOAT_EQ(voice->gain, 1.0f);
}

TEST_F(Gain, ASoundsGainReachesEveryVoiceAtOnce) {
    ASSERT_TRUE(session.Started());
    const int32_t a = Audio_PlaySound(0, 5, true), b = Audio_PlaySound(0, 5, true);
    Audio_SetGain(a, 0.5f, 0);
    // The source gain is voice gain times sound gain: 0.5 * 2.0 = 1.0 for the first voice and 1.0
    // * 2.0 = 2.0 for the second. The getters below return each factor, not the product.
    Audio_SetGain(0, 2.0f, 0);  // not clamped when set at once
    EXPECT_FLOAT_EQ(SourceFloat(Audio_FindVoice(a), AL_GAIN), 1.0f);
    EXPECT_FLOAT_EQ(SourceFloat(Audio_FindVoice(b), AL_GAIN), 2.0f);
    AudioSession::Tick(3);
    EXPECT_FLOAT_EQ(Audio_GetGain(0), 2.0f);
    EXPECT_FLOAT_EQ(Audio_GetGain(a), 0.5f);

    // The current gain again, no fade running: nothing is pushed.
    alSourcef(Audio_VoiceSource(Audio_FindVoice(b)), AL_GAIN, 0.3f);
    Audio_SetGain(0, 2.0f, 0);
    EXPECT_FLOAT_EQ(SourceFloat(Audio_FindVoice(b), AL_GAIN), 0.3f);
    Audio_SetGain(b, -1.0f, 0);
    EXPECT_FLOAT_EQ(Audio_GetGain(b), 0.0f);
    EXPECT_FLOAT_EQ(Audio_GetGain(12345), 0.0f);
}

TEST_F(Gain, PitchIsClampedAndReachesTheVoices) {
    ASSERT_TRUE(session.Started());
    const int32_t id = Audio_PlaySound(0, 5, true);
    // Pitch is held between 0.0039, about 1/256, and 256.
    Audio_SetPitch(0, 0.0f);
    EXPECT_FLOAT_EQ(Audio_GetPitch(0), 0.0039f);
    Audio_SetPitch(0, 300.0f);
    EXPECT_FLOAT_EQ(Audio_GetPitch(0), 256.0f);
    // With the sound back at 1.0, the 2.0 read from the source can come only from the voice.
    Audio_SetPitch(0, 1.0f);
    Audio_SetPitch(id, 2.0f);
    EXPECT_FLOAT_EQ(SourceFloat(Audio_FindVoice(id), AL_PITCH), 2.0f);
    EXPECT_FLOAT_EQ(Audio_GetPitch(id), 2.0f);
    EXPECT_FLOAT_EQ(Audio_GetPitch(0), 1.0f);
    EXPECT_FLOAT_EQ(Audio_GetPitch(-7), 1.0f);
}

TEST_F(Gain, APausedVoiceIsPlayingAndPaused) {
    ASSERT_TRUE(session.Started());
    const int32_t id = Audio_PlaySound(0, 5, true);
    Audio_PauseSound(id);
    EXPECT_TRUE(Audio_IsPlaying(id));
    EXPECT_TRUE(Audio_IsPaused(id));
    // Asked by sound id, the answer comes from the sound's voices, so one paused voice is enough
    // here.
    EXPECT_TRUE(Audio_IsPaused(0));
    Audio_ResumeAll();
    EXPECT_FALSE(Audio_IsPaused(id));
    Audio_PauseAll();
    EXPECT_TRUE(Audio_IsPaused(id));
    Audio_ResumeSound(0);
    EXPECT_FALSE(Audio_IsPaused(0));
}

TEST_F(Gain, LengthAndTrackPosition) {
    ASSERT_TRUE(session.Started());
    EXPECT_FLOAT_EQ(Audio_GetLength(1), 1.0f);  // one second of 16-bit stereo at 44.1 kHz
    EXPECT_FLOAT_EQ(Audio_GetLength(0), 0.5f);
    EXPECT_FLOAT_EQ(Audio_GetLength(99), -1.0f);
    const int32_t id = Audio_PlaySound(1, 5, false);
    EXPECT_FLOAT_EQ(Audio_GetLength(id), 1.0f);

    // On a sound id a position at or past the length is ignored.
    Audio_SetTrackPos(0, 0.5f);
    EXPECT_FLOAT_EQ(Audio_GetTrackPos(0), 0.0f);
    Audio_SetTrackPos(0, -3.0f);
    EXPECT_FLOAT_EQ(Audio_GetTrackPos(0), 0.0f);
    Audio_SetTrackPos(id, 0.75f);
    // The voice keeps playing between the two calls, so only a lower bound with a little slack is
    // checked.
    EXPECT_GE(Audio_GetTrackPos(id), 0.74f);

    ConsoleCapture console;
    Audio_SetTrackPos(200000, 1.0f);
    EXPECT_TRUE(console.Contains("Error: audio_sound_set_track_position not supported on sound queues.\n"));
    // On a voice id any position goes to OpenAL, which refuses one past the end.
    Audio_SetTrackPos(id, 5.0f);
    EXPECT_TRUE(console.Contains("(Set track position failed)"));
}

TEST_F(Gain, WithAudioOffQueriesGiveTheirFailureResults) {
    ASSERT_TRUE(session.Started());
    const int32_t id = Audio_PlaySound(0, 5, true);
    // The flag is global and has to be cleared before the test ends. The checks use EXPECT, which
    // carries on after a failure, so the reset is still reached.
    g_AudioOff = true;
    EXPECT_FALSE(Audio_IsPlaying(id));
    EXPECT_FLOAT_EQ(Audio_GetGain(0), 0.0f);
    EXPECT_FLOAT_EQ(Audio_GetPitch(0), 1.0f);
    EXPECT_FLOAT_EQ(Audio_GetLength(0), -1.0f);
    EXPECT_FLOAT_EQ(Audio_GetTrackPos(id), 0.0f);
    EXPECT_FALSE(Audio_Exists(0));
    g_AudioOff = false;
}

TEST(FadeFrames, FromTheRoomSpeedAtLeastOneFrame) {
    CRoomClass room;
    // Room speed, fade in milliseconds, expected frames. The figures fit whole milliseconds per
    // frame: 1000 / 60 gives 16, and 1000 / 16 gives 62, not 60. Speed 2000 would give 0 ms a
    // frame, and its result of 10 matches a frame of 1 ms.
    const int32_t cases[][3] = {{60, 1000, 62}, {30, 1000, 30}, {60, 5, 1}, {0, 1000, 1}, {2000, 10, 10}};
    for (const auto& c : cases) {
        room.speed = c[0];
        RunningRoom = &room;
        EXPECT_EQ(Audio_FadeFrames(c[1]), c[2]) << c[0] << " " << c[1];
    }
    // The pointer refers to a local room, so it is cleared before that room goes out of scope.
    RunningRoom = nullptr;
    EXPECT_EQ(Audio_FadeFrames(1000), 30);  // no room: 30 frames a second
}

}  // namespace
