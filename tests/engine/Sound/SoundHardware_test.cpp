// The legacy sound back end: hardware sounds on four sources taken in turn,
// their fades, music files, and the wrappers by handle (null back end).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Sound/MP3_Music.h"
#include "engine/Sound/AudioTestKit.h"
#include "platform/Mci.h"
#include "support/ConsoleCapture.h"

using namespace audiotest;

namespace {

// An AUDO-style wave: its byte count, then the file.
std::vector<uint8_t> Wave(const char* file) {
    std::vector<uint8_t> bytes = ReadFile(SoundPath(file));
    std::vector<uint8_t> wave(4);
    const uint32_t n = static_cast<uint32_t>(bytes.size());
    std::memcpy(wave.data(), &n, 4);
    wave.insert(wave.end(), bytes.begin(), bytes.end());
    return wave;
}

float Offset(ALuint source) {
    ALfloat seconds = 0;
    alGetSourcef(source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

float SourceGain(ALuint source) {
    ALfloat gain = 0;
    alGetSourcef(source, AL_GAIN, &gain);
    return gain;
}

class Hardware : public ::testing::Test {
protected:
    AudioSession session;
};

TEST_F(Hardware, AFifthPlayRestartsTheSourceUsedFirst) {
    ASSERT_TRUE(session.Started());
    const std::vector<uint8_t> bytes = ReadFile(SoundPath("mono16.wav"));
    HardwareSound* sound = g_SoundHardware->Load(bytes.data(), static_cast<int32_t>(bytes.size()), 0);
    ASSERT_NE(sound, nullptr);
    for (int i = 0; i < 4; ++i) g_SoundHardware->Play(sound, true);
    EXPECT_EQ(sound->nextSource, 0);
    // The mixer runs when the machine lets it: with the device paused once
    // the first two sources have moved on, offsets hold still while read.
    ALCdevice* device = alcGetContextsDevice(alcGetCurrentContext());
    ASSERT_TRUE(alcIsExtensionPresent(device, "ALC_SOFT_pause_device"));
    const auto pause = reinterpret_cast<void (*)(ALCdevice*)>(alcGetProcAddress(device, "alcDevicePauseSOFT"));
    const auto resume = reinterpret_cast<void (*)(ALCdevice*)>(alcGetProcAddress(device, "alcDeviceResumeSOFT"));
    ASSERT_TRUE(pause != nullptr && resume != nullptr);
    const auto moved = [&] { return Offset(sound->sources[0]) > 0.0f && Offset(sound->sources[1]) > 0.0f; };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        while (!moved()) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the mixer never ran";
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pause(device);
        if (moved()) break;  // not caught at the loop's end
        resume(device);
    }
    const float before = Offset(sound->sources[0]);
    g_SoundHardware->Play(sound, true);
    EXPECT_EQ(Offset(sound->sources[0]), 0.0f);
    EXPECT_LT(Offset(sound->sources[0]), before);
    EXPECT_GT(Offset(sound->sources[1]), 0.0f);
    resume(device);
    EXPECT_TRUE(g_SoundHardware->Playing(sound));
    g_SoundHardware->Stop(sound);
    EXPECT_FALSE(g_SoundHardware->Playing(sound));
    alDeleteSources(4, sound->sources);
    alDeleteBuffers(1, &sound->buffer);
    delete sound;

    ConsoleCapture console;
    const std::vector<uint8_t> cut = ReadFile(SoundPath("cut.wav"));
    EXPECT_EQ(g_SoundHardware->Load(cut.data(), static_cast<int32_t>(cut.size()), 0), nullptr);
    EXPECT_TRUE(console.Contains("ALUT error on load"));
}

TEST_F(Hardware, FadesCountFramesAndASoundStopsAtZero) {
    ASSERT_TRUE(session.Started());
    const std::vector<uint8_t> wave = Wave("mono16.wav");
    const int32_t handle = LegacySound_LoadWave(wave.data(), 0);
    LegacySound_PlayFile("hit.wav", handle, true);
    ASSERT_TRUE(LegacySound_IsPlayingFile("hit.wav", handle));
    // The record's first source is the one source playing; its gain
    // follows the fade once a frame.
    ALuint source = 0;
    for (ALuint s = 1; s < 1000 && source == 0; ++s) {
        ALint state = 0;
        if (alIsSource(s)) alGetSourcei(s, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) source = s;
    }
    ASSERT_NE(source, 0u);
    LegacySound_SetVolume(handle, 0.0f, 1000);  // 62 frames at 60
    AudioSession::Tick();
    EXPECT_NEAR(SourceGain(source), 1.0f - 1.0f / 62.0f, 1e-5f);
    AudioSession::Tick(61);
    EXPECT_NEAR(SourceGain(source), 0.0f, 1e-5f);
    LegacySound_SetVolume(handle, 1.0f, 0);
    AudioSession::Tick();
    EXPECT_FLOAT_EQ(SourceGain(source), 1.0f);
    LegacySound_SetVolume(handle, -0.5f, 0);
    AudioSession::Tick();
    EXPECT_FLOAT_EQ(SourceGain(source), 0.0f);
    LegacySound_StopAllFiles();
    EXPECT_FALSE(LegacySound_IsPlayingFile("hit.wav", handle));
    EXPECT_FALSE(LegacySound_IsPlayingFile("hit.wav", 999));
}

TEST_F(Hardware, MusicFilesGoToTheMusicPlayer) {
    ASSERT_TRUE(session.Started());
    Mci_ClearCommandLog();
    const int32_t music = LegacySound_LoadWave(nullptr, 3);
    LegacySound_PlayFile("/music/theme.mid", music, true);
    EXPECT_EQ(Mci_CommandLog().front().rfind("open \"/music/theme.mp3\"", 0), 0u) << Mci_CommandLog().front();
    // A music sound of another name stops only its own (empty) record.
    const size_t sent = Mci_CommandLog().size();
    LegacySound_StopFile("/music/other.mid", music);
    EXPECT_EQ(Mci_CommandLog().size(), sent);
    // The music fade takes the value as it comes, unclamped.
    LegacySound_SetVolume(music, -0.5f, 0);
    AudioSession::Tick();
    EXPECT_FLOAT_EQ(g_MusicVolume, -0.5f);
    g_MusicVolume = 1.0f;
    LegacySound_StopFile("/music/theme.mid", music);
}

TEST(HardwareOff, NoAudioMakesEveryOperationNothing) {
    g_AudioOff = true;
    SoundHardware hardware;
    EXPECT_EQ(hardware.Init(), 0);
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    const std::vector<uint8_t> bytes = ReadFile(SoundPath("mono8.wav"));
    EXPECT_EQ(hardware.Load(bytes.data(), static_cast<int32_t>(bytes.size()), 0), nullptr);
    Mci_ClearCommandLog();
    hardware.PlayMP3("x.mp3", false);
    EXPECT_TRUE(Mci_CommandLog().empty());
    hardware.Quit();
    g_AudioOff = false;
}

}  // namespace
