// Voices on the source pool (null back end): allocation and stealing, soft
// and immediate stops, the channel count and the failure results.
#include <gtest/gtest.h>

#include "engine/Sound/AudioTestKit.h"
#include "support/ConsoleCapture.h"

using namespace audiotest;

namespace {

// Checks how voices are given sources from a fixed pool, how they are stolen and stopped, and what
// the play calls return when they cannot play. The position of each entry in this table is its
// sound id, so reordering it breaks the tests. Voices are followed from the play call through
// Audio_FindVoice, which stops returning a voice once it is stopped, and VoiceWithId, which still
// reaches a stopped one. The later tests need no session: they feed byte blocks to the sound file
// check and start the audio with the device switched off or impossible to open.
const std::vector<SoundSpec> kVoiceSounds = {
    {"sndLong", "mono16.wav"},       // 0
    {"sndDeep", "mono24.wav"},       // 1: freealut refuses 24-bit
    {"sndFloat", "float32.wav"},     // 2: and float
    {"sndCut", "cut.wav"},           // 3: and a cut file
    {"sndOther", "mono8.wav", 101, 1.0f, 1},  // 4: in a group that is not loaded
};

// Two groups are named, but group 1 is never loaded here, which leaves sound 4 unplayable for the
// failure checks.
class Voices : public ::testing::Test {
protected:
    Voices() : session(kVoiceSounds, {"audiogroup_default", "audiogroup_other"}) {}
    AudioSession session;
};

TEST_F(Voices, ThePoolHas128SourcesAndIdsCountUp) {
    ASSERT_TRUE(session.Started());
    EXPECT_EQ(g_AudioSourceCount, 128);
    for (int i = 0; i < g_AudioSourceCount; ++i) EXPECT_TRUE(alIsSource(g_AudioSources[i])) << i;
    const int32_t first = Audio_PlaySound(0, 5, false);
    EXPECT_GT(first, AUDIO_VOICE_BASE);
    EXPECT_EQ(Audio_PlaySound(0, 5, false), first + 1);
    // Positioned sounds draw their ids from the same counter as plain ones.
    EXPECT_EQ(Audio_PlaySoundAt(0, 10, 0, 0, 100, 1000, 1, false, 5), first + 2);
}

TEST_F(Voices, AFullPoolRefusesEqualPriorityAndStealsForHigher) {
    ASSERT_TRUE(session.Started());
    std::vector<int32_t> ids;
    // The voices loop so that none can run out and free its source while the pool is being filled.
    for (int i = 0; i < 128; ++i) ids.push_back(Audio_PlaySound(0, 10, true));
    EXPECT_EQ(g_AudioVoices.GetLength(), 128);
    EXPECT_EQ(Audio_PlaySound(0, 10, true), -1);

    // The lowest priority, first in table order among equals, goes.
    VoiceWithId(ids[7])->priority = 3;
    VoiceWithId(ids[9])->priority = 3;
    const int32_t stolen = Audio_PlaySound(0, 11, true);
    ASSERT_GT(stolen, ids.back());
    EXPECT_EQ(VoiceWithId(stolen)->sourceIndex, 7);
    EXPECT_EQ(Audio_FindVoice(ids[7]), nullptr);
    EXPECT_NE(Audio_FindVoice(ids[9]), nullptr);
    EXPECT_TRUE(Audio_IsPlaying(stolen));
}

TEST_F(Voices, ASoftStopMutesAtOnceAndFreesTwoFramesLater) {
    ASSERT_TRUE(session.Started());
    const int32_t id = Audio_PlaySound(0, 5, true);
    // The pointer is needed because the id can no longer be looked up after the stop, although the
    // voice stays active for two more frames.
    CAudioVoice* voice = Audio_FindVoice(id);
    ASSERT_NE(voice, nullptr);
    Audio_StopSound(id);
    EXPECT_EQ(Audio_FindVoice(id), nullptr);
    EXPECT_FLOAT_EQ(SourceFloat(voice, AL_GAIN), 0.0f);
    EXPECT_TRUE(voice->active);
    EXPECT_TRUE(Audio_IsPlaying(0));  // still counts for its sound until released
    AudioSession::Tick();
    EXPECT_TRUE(voice->active);
    AudioSession::Tick();
    EXPECT_FALSE(voice->active);
    EXPECT_FALSE(Audio_IsPlaying(0));
    // A soft-stopped voice is the first to be stolen.
    const int32_t next = Audio_PlaySound(0, 5, true);
    Audio_StopSound(next);
    EXPECT_EQ(Audio_PlaySound(0, 5, true), next + 1);
}

TEST_F(Voices, StopAllAndStopBySound) {
    ASSERT_TRUE(session.Started());
    const int32_t a = Audio_PlaySound(0, 5, true), b = Audio_PlaySound(0, 5, true);
    Audio_StopSound(0);  // every voice of the sound, softly
    EXPECT_EQ(Audio_FindVoice(a), nullptr);
    EXPECT_EQ(Audio_FindVoice(b), nullptr);
    const int32_t c = Audio_PlaySound(0, 5, true);
    // With true the stop is immediate: the voice is inactive without any tick, unlike the soft
    // stops above.
    Audio_StopAll(true);
    EXPECT_FALSE(Audio_IsPlaying(c));
    EXPECT_FALSE(VoiceWithId(c)->active);
}

TEST_F(Voices, TheChannelCountRoundsUpAndRebuildsThePool) {
    ASSERT_TRUE(session.Started());
    ConsoleCapture console;
    // 128 is already the count, so nothing is printed.
    Audio_SetChannelCount(128);
    EXPECT_EQ(console.text, "");
    // A voice is left playing so that the empty voice table after the change shows that the
    // rebuild dropped it.
    Audio_PlaySound(0, 5, true);
    Audio_SetChannelCount(3);
    EXPECT_EQ(g_AudioSourceCount, 6);
    EXPECT_TRUE(console.Contains("Audio setting channel count to 6\n"));
    EXPECT_EQ(g_AudioVoices.GetLength(), 0);
    // Six voices fill the new pool, and a seventh of equal priority is refused.
    for (int i = 0; i < 6; ++i) EXPECT_GT(Audio_PlaySound(0, 5, true), 0);
    EXPECT_EQ(Audio_PlaySound(0, 5, true), -1);
    // Requested count, then resulting count. The result is not simply the next multiple of four: 5
    // gives 6 and 7 gives 10, while 8 stays 8.
    const int32_t rounded[][2] = {{1, 2 + 2}, {5, 6}, {7, 10}, {8, 8}};
    for (const auto& r : rounded) {
        Audio_SetChannelCount(r[0]);
        EXPECT_EQ(g_AudioSourceCount, r[1]) << r[0];
    }
}

TEST_F(Voices, FailureResults) {
    ASSERT_TRUE(session.Started());
    ConsoleCapture console;
    EXPECT_EQ(Audio_PlaySound(99, 5, false), 0);
    EXPECT_TRUE(console.Contains("Error: no sound exists for soundid 99\n"));
    EXPECT_EQ(Audio_PlaySoundAt(99, 0, 0, 0, 1, 1, 1, false, 5), 0);
    EXPECT_EQ(Audio_PlaySound(4, 5, false), -1);
    EXPECT_TRUE(console.Contains("sndOther: Audio Group 1 is not loaded\n"));
    // For a group that is not loaded the two play calls differ: Audio_PlaySound gives -1,
    // Audio_PlaySoundAt gives 0.
    EXPECT_EQ(Audio_PlaySoundAt(4, 0, 0, 0, 1, 1, 1, false, 5), 0);

    // Sounds freealut refuses have no buffer: a voice id, never active.
    for (int32_t sound : {1, 2, 3}) {
        EXPECT_EQ(Audio_GetAsset(sound)->alBuffer, 0) << sound;
        // An id above the base therefore does not prove that anything plays; Audio_IsPlaying has
        // to be asked.
        const int32_t id = Audio_PlaySound(sound, 5, false);
        EXPECT_GT(id, AUDIO_VOICE_BASE) << sound;
        EXPECT_EQ(Audio_FindVoice(id), nullptr) << sound;
        EXPECT_FALSE(Audio_IsPlaying(id)) << sound;
        EXPECT_FALSE(Audio_Exists(id)) << sound;
    }

    // Either switch alone is enough to make a play call return -1. Both are global, so each is put
    // back straight after its checks.
    g_AudioOff = true;
    EXPECT_EQ(Audio_PlaySound(0, 5, false), -1);
    EXPECT_EQ(Audio_PlaySoundAt(0, 0, 0, 0, 1, 1, 1, false, 5), -1);
    g_AudioOff = false;
    g_Options.newAudio = false;
    EXPECT_EQ(Audio_PlaySound(0, 5, false), -1);
    g_Options.newAudio = true;
}

TEST_F(Voices, ALoopingSoundStartsAtItsStartPosition) {
    ASSERT_TRUE(session.Started());
    // On a sound id this stores the position where later voices start. 0.3 is accepted because the
    // sound is half a second long.
    Audio_SetTrackPos(0, 0.3f);
    EXPECT_FLOAT_EQ(Audio_GetTrackPos(0), 0.3f);
    const int32_t id = Audio_PlaySound(0, 5, true);
    EXPECT_GE(Audio_GetTrackPos(id), 0.29f);
    ALint looping = 0;
    alGetSourcei(Audio_VoiceSource(Audio_FindVoice(id)), AL_LOOPING, &looping);
    EXPECT_EQ(looping, AL_TRUE);
}

// What is refused before freealut sees it (it trusts a file's own lengths).
TEST(SoundFiles, OnlyWholeWaveAndAuFilesGoToTheDecoder) {
    std::vector<uint8_t> wave = ReadFile(SoundPath("mono16.wav"));
    auto fits = [](std::vector<uint8_t> bytes) { return Audio_SoundFileFits(bytes.data(), bytes.size()); };
    // Overwrites four bytes of a copy in the machine's byte order; WAVE fields are little-endian,
    // so the values below assume a little-endian machine.
    auto patched = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> b = wave;
        std::memcpy(&b[at], &value, 4);
        return b;
    };
    // Builds the start of an Au file: the magic, then the sample offset and length. Au fields are
    // big-endian, hence the byte swaps.
    auto au = [](uint32_t offset, uint32_t length, size_t size) {
        std::vector<uint8_t> b(size, 0);
        std::memcpy(b.data(), ".snd", 4);
        const uint32_t be[2] = {__builtin_bswap32(offset), __builtin_bswap32(length)};
        std::memcpy(&b[4], be, 8);
        return b;
    };
    EXPECT_TRUE(fits(wave));
    EXPECT_FALSE(fits(ReadFile(SoundPath("cut.wav"))));               // samples past the end
    EXPECT_FALSE(fits(std::vector<uint8_t>(wave.begin(), wave.begin() + 11)));  // no room for the header
    // 36 bytes are the 12-byte RIFF header, the 8-byte chunk header and 16 bytes of format, ending
    // just before the data chunk.
    EXPECT_FALSE(fits(std::vector<uint8_t>(wave.begin(), wave.begin() + 36)));  // no samples
    // Offset 16 holds the size of the format chunk, and plain PCM needs 16 bytes.
    EXPECT_FALSE(fits(patched(16, 14)));                               // a format too short
    // Stored lowest byte first, this value spells "atad", so no chunk with the right name is
    // found.
    EXPECT_FALSE(fits(patched(36, 0x64617461)));                       // "data" renamed: none left
    // 24 + 100 is exactly 124, the largest length that fits; the next line goes one byte past it.
    EXPECT_TRUE(fits(au(24, 100, 124)));
    EXPECT_FALSE(fits(au(24, 101, 124)));
    // Added in 32 bits, 24 + 0xFFFFFFFF would wrap to 23 and seem to fit, so the length must not
    // be checked with such a sum.
    EXPECT_FALSE(fits(au(24, 0xFFFFFFFFu, 124)));                      // unknown length
    // 8 + 10 stays within the file, but an offset below the 24-byte header is refused on its own.
    EXPECT_FALSE(fits(au(8, 10, 124)));                                // samples inside the header
    EXPECT_FALSE(fits(ReadFile(SoundPath("mono.ogg"))));
    EXPECT_FALSE(fits({}));
}

TEST(AudioSwitches, NoAudioOpensNoDevice) {
    UseNullDeviceByDefault();
    g_AudioOff = true;
    // Set to true first so that the clearing by LegacySound_CreateHardware can be seen.
    g_Options.newAudio = true;
    LegacySound_CreateHardware();
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    EXPECT_FALSE(g_Options.newAudio);  // cleared for the run
    EXPECT_EQ(Audio_CreateEmitter(), -1);
    // Quitting has to work even though no device was opened.
    LegacySound_Quit();
    g_AudioOff = false;
    // Restores the options, since newAudio was cleared above and would stay off for later tests.
    Option_InitDefaults();
}

// A device that cannot be opened: one console line, then the run is silent.
TEST(AudioSwitchesDeathTest, NoDeviceMeansOneLineAndSilence) {
    // In this style the child process runs the test program afresh, so it does not inherit audio
    // state from earlier tests, and its driver setting never reaches the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child exits with 0 only if audio ended up off and the captured text is one line: it
    // begins with the ALUT prefix and its first newline is its last character. The text is printed
    // again to stderr because that is where the pattern is matched.
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
            ConsoleCapture console;
            g_AudioOff = false;
            g_Options.newAudio = true;
            LegacySound_CreateHardware();
            Audio_Update();
            Audio_PlaySound(0, 1, false);
            const bool silent = g_AudioOff && !g_Options.newAudio && alcGetCurrentContext() == nullptr;
            LegacySound_Quit();
            const bool oneLine = console.text.rfind("ALUT Error : ", 0) == 0 &&
                                 console.text.find('\n') == console.text.size() - 1;
            std::fprintf(stderr, "%s", console.text.c_str());
            std::exit(silent && oneLine ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "ALUT Error : ");
}

}  // namespace
