// Emitters, the listener, falloff models and masks (null back end).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Function/Function_Data_Structures.h"
#include "engine/Sound/AudioTestKit.h"
#include "support/ConsoleCapture.h"

using namespace audiotest;

namespace {

// Exercises emitters, the listener, and the falloff and mask settings, reading results back both
// through the engine's getters and from OpenAL itself. The fixture starts a session with two
// sounds: id 0, mostly looped, and id 1, short enough to run out during a test. Emitter handles
// are indexes into the global table g_AudioEmitters, so the destructor resets whatever a test left
// there. Some settings are expected in OpenAL as soon as they are set, others only after
// AudioSession::Tick has run an audio frame.
class Emitters : public ::testing::Test {
protected:
    Emitters() : session(std::vector<SoundSpec>{{"sndLong", "mono16.wav"}, {"sndShort", "ulaw.wav"}}) {}
    // This body runs before the session member is destroyed, so the emitters are reset while the
    // session still exists. Slots may be null and are skipped.
    ~Emitters() override {
        for (int i = 0; i < g_AudioEmitters.GetLength(); ++i) {
            if (g_AudioEmitters.GetAt(i) != nullptr) g_AudioEmitters.GetAt(i)->Reset();
        }
    }
    AudioSession session;
};

// Freeing gives up the handle, but the slot keeps its object and settings, and the next create
// hands out the same slot without restoring defaults. A caller that wants a neutral emitter has to
// set the values itself.
TEST_F(Emitters, AFreedEmitterReturnsWithItsOldSettings) {
    ASSERT_TRUE(session.Started());
    const int32_t e = Audio_CreateEmitter();
    Audio_SetEmitterPosition(e, 10, 20, 30);
    Audio_SetEmitterFalloff(e, 5, 50, 2);
    Audio_SetEmitterGain(e, 0.5);
    Audio_SetEmitterPitch(e, 1.5);
    Audio_FreeEmitter(e);
    EXPECT_FALSE(Audio_EmitterExists(e));
    Audio_SetEmitterPosition(e, 1, 2, 3);  // stored while freed
    EXPECT_EQ(Audio_CreateEmitter(), e);
    float p[3];
    Audio_GetEmitterPosition(e, p);
    EXPECT_FLOAT_EQ(p[0], 1);
    EXPECT_FLOAT_EQ(p[2], 3);
    EXPECT_FLOAT_EQ(g_AudioEmitters.GetAt(e)->falloffMaximum, 50);
    EXPECT_FLOAT_EQ(Audio_GetEmitterGain(e), 0.5f);
    EXPECT_FLOAT_EQ(Audio_GetEmitterPitch(e), 1.5f);
    Audio_FreeEmitter(e);
}

TEST_F(Emitters, TheTableGrowsByEight) {
    ASSERT_TRUE(session.Started());
    const int before = g_AudioEmitters.GetLength();
    // One emitter more than the table has slots. With 8 slots, handles 0 to 7 would fill it and
    // the ninth emitter, handle 8, would make it 16 long. This counts on every slot being free at
    // the start.
    std::vector<int32_t> made;
    while (static_cast<int>(made.size()) <= before) made.push_back(Audio_CreateEmitter());
    EXPECT_EQ(g_AudioEmitters.GetLength(), before + 8);
    EXPECT_EQ(made.back(), before);
    made.push_back(Audio_CreateEmitter());
    EXPECT_EQ(made.back(), before + 1);
    for (int32_t e : made) Audio_FreeEmitter(e);
    // The nines make it visible that the getter writes zero for a handle past the table instead of
    // leaving the array alone.
    float v[3] = {9, 9, 9};
    Audio_GetEmitterVelocity(before + 100, v);
    EXPECT_FLOAT_EQ(v[0], 0.0f);
    EXPECT_FLOAT_EQ(Audio_GetEmitterPitch(-1), 1.0f);
    EXPECT_EQ(Audio_GetEmitterListenerMask(-1), 1);
}

TEST_F(Emitters, GainAndPitchReachTheirVoices) {
    ASSERT_TRUE(session.Started());
    const int32_t e = Audio_CreateEmitter();
    // A negative emitter gain reads back as 1.0, whereas Audio_SetGain turns a negative gain into
    // 0.
    Audio_SetEmitterGain(e, -1);
    EXPECT_FLOAT_EQ(Audio_GetEmitterGain(e), 1.0f);
    const int32_t id = Audio_PlaySoundOn(e, 0, true, 5);
    ASSERT_GT(id, AUDIO_VOICE_BASE);
    // The pitch is on the running source at once, without a tick; the gain and position further
    // down are read after one.
    Audio_SetEmitterPitch(e, 1.5);
    EXPECT_FLOAT_EQ(SourceFloat(Audio_FindVoice(id), AL_PITCH), 1.5f);
    const int32_t later = Audio_PlaySoundOn(e, 0, true, 5);
    EXPECT_FLOAT_EQ(SourceFloat(Audio_FindVoice(later), AL_PITCH), 1.5f);
    Audio_SetEmitterGain(e, 0.25);
    AudioSession::Tick();
    EXPECT_FLOAT_EQ(SourceFloat(Audio_FindVoice(id), AL_GAIN), 0.25f);
    Audio_SetEmitterPosition(e, 7, 8, 9);
    AudioSession::Tick();
    ALfloat x = 0, y = 0, z = 0;
    alGetSource3f(Audio_VoiceSource(Audio_FindVoice(id)), AL_POSITION, &x, &y, &z);
    EXPECT_FLOAT_EQ(y, 8.0f);
    // Freeing the emitter stops its voices softly.
    Audio_FreeEmitter(e);
    EXPECT_EQ(Audio_FindVoice(id), nullptr);
}

TEST_F(Emitters, AVoiceWhoseSoundEndedIsDroppedAtTheNextFrame) {
    ASSERT_TRUE(session.Started());
    const int32_t e = Audio_CreateEmitter();
    const int32_t id = Audio_PlaySoundOn(e, 1, false, 5);  // 0.1 s
    // The pointer is kept because the checks below look at the voice after it has been released.
    CAudioVoice* voice = Audio_FindVoice(id);
    ASSERT_NE(voice, nullptr);
    // Up to ten seconds: a loaded machine's mixer runs late.
    for (int i = 0; i < 1000 && Audio_SourceState(voice) == AL_PLAYING; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A source that runs out does not release its voice by itself. The next frame does, clearing
    // the active flag and the links in both directions between voice and emitter.
    ASSERT_TRUE(voice->active);
    AudioSession::Tick();
    EXPECT_FALSE(voice->active);
    EXPECT_EQ(voice->emitter, nullptr);
    EXPECT_EQ(g_AudioEmitters.GetAt(e)->voices.GetAt(0), nullptr);
    Audio_FreeEmitter(e);
}

TEST_F(Emitters, PlayingOnAnEmitterThatIsNotThere) {
    ASSERT_TRUE(session.Started());
    ConsoleCapture console;
    // A handle outside the table and a freed one both give -1, while a live emitter with an
    // unknown sound gives 0. Voice ids lie above AUDIO_VOICE_BASE, so neither result can be taken
    // for one.
    EXPECT_EQ(Audio_PlaySoundOn(5000, 0, false, 1), -1);
    const int32_t e = Audio_CreateEmitter();
    Audio_FreeEmitter(e);
    EXPECT_EQ(Audio_PlaySoundOn(e, 0, false, 1), -1);
    EXPECT_TRUE(console.Contains("Audio_PlaySound Attempting to play sound on inactive emitter " + std::to_string(e)));
    Audio_CreateEmitter();
    EXPECT_EQ(Audio_PlaySoundOn(e, 99, false, 1), 0);
    Audio_FreeEmitter(e);
}

// Before the first audio frame: a sound played at once (a room's creation
// code) is placed by the engine's listener, which faces +z, not OpenAL's.
TEST_F(Emitters, TheListenerIsSetWhenTheAudioStarts) {
    ASSERT_TRUE(session.Started());
    ALfloat o[6] = {};
    alGetListenerfv(AL_ORIENTATION, o);
    // The forward vector comes first, then the up vector. OpenAL's own default has -1 as the third
    // value.
    const ALfloat expected[6] = {0, 0, 1, 0, 1, 0};
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(o[i], expected[i]) << i;
}

TEST_F(Emitters, TheListener) {
    ASSERT_TRUE(session.Started());
    Audio_SetListenerPosition(1, 5, 5, 5);
    // Only index 0 is a listener here: setting another index does nothing visible, and asking for
    // its data gives -1 instead of a map.
    EXPECT_EQ(Audio_GetListenerData(1), -1);
    Audio_SetListenerPosition(0, 1, 2, 3);
    Audio_SetListenerOrientation(0, 0, 0, 1000, 0, -1, 0);
    // The result is a ds_map that belongs to the caller, who has to destroy it.
    const int32_t data = Audio_GetListenerData(0);
    ASSERT_GE(data, 0);
    EXPECT_EQ(MapReal(data, "y"), 2.0);
    EXPECT_EQ(MapReal(data, "lookat_z"), 1000.0);
    EXPECT_EQ(MapReal(data, "up_y"), -1.0);
    DsMap_DestroyById(data);
    AudioSession::Tick();
    ALfloat x = 0, y = 0, z = 0;
    alGetListener3f(AL_POSITION, &x, &y, &z);
    EXPECT_FLOAT_EQ(z, 3.0f);

    const int32_t info = Audio_GetListenerInfo(0);
    EXPECT_EQ(MapString(info, "name"), "default");
    EXPECT_EQ(MapReal(info, "mask"), 1.0);
    EXPECT_EQ(MapReal(info, "index"), 0.0);
    DsMap_DestroyById(info);
    EXPECT_EQ(Audio_GetListenerInfo(2), -1);

    // A negative master gain is clamped to 0. A valid one reaches the OpenAL listener without a
    // tick, and an index with no listener reads as 0.
    Audio_SetMasterGain(0, -3);
    EXPECT_FLOAT_EQ(Audio_GetMasterGain(0), 0.0f);
    Audio_SetMasterGain(0, 0.5);
    ALfloat gain = 0;
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.5f);
    EXPECT_FLOAT_EQ(Audio_GetMasterGain(1), 0.0f);
    Audio_SetMasterGain(0, 1.0);
}

TEST_F(Emitters, FalloffModelsAndMasks) {
    ASSERT_TRUE(session.Started());
    ConsoleCapture console;
    Audio_SetFalloffModel(3);
    EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_LINEAR_DISTANCE);
    // An unknown model prints a message and leaves the linear model from the step before in force.
    Audio_SetFalloffModel(7);
    EXPECT_TRUE(console.Contains("Attempting to set audio falloff to unknown model\n"));
    EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_LINEAR_DISTANCE);
    Audio_SetFalloffModel(0);
    EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_NONE);
    Audio_SetFalloffModel(1);

    Audio_SetListenerMask(6);
    const int32_t e = Audio_CreateEmitter();
    // The two masks overlap on purpose of the check: 6 and 12 would give 4 if combined with AND
    // and 14 with OR. The voice reads back 12, so the emitter's mask replaces the default, which
    // applies to the voice played without an emitter.
    Audio_SetEmitterListenerMask(e, 12);
    const int32_t onEmitter = Audio_PlaySoundOn(e, 0, true, 1);
    const int32_t plain = Audio_PlaySound(0, 1, true);
    EXPECT_EQ(Audio_GetSoundListenerMask(onEmitter), 12);
    EXPECT_EQ(Audio_GetSoundListenerMask(plain), 6);
    Audio_SetSoundListenerMask(0, 3);  // a sound id sets nothing
    EXPECT_EQ(Audio_GetSoundListenerMask(0), 1);
    Audio_SetSoundListenerMask(plain, -1);
    EXPECT_EQ(Audio_GetSoundListenerMask(plain), -1);
    Audio_FreeEmitter(e);
}

}  // namespace
