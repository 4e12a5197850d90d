// The older sound system on a game that kdat builds with the newer system
// off: its sounds read from SOND and AUDO, played and shaped by the
// sound_* built-ins over the sound hardware, and sounds that scripts add
// from files in the save area.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Function/Function_Resource.h"
#include "Option/Option_Main.h"
#include "Sound/Audio_Builtins.h"
#include "Sound/Sound_Main.h"
#include "Support/Support_Stream.h"
#include "engine/Sound/AudioTestKit.h"
#include "kdat/Kdat.h"
#include "support/ConsoleCapture.h"
#include "support/RuntimeErrorCapture.h"
#include "support/ScriptCall.h"
#include "support/TempSandbox.h"

using namespace audiotest;

namespace {

// The OpenAL sources that are playing now.
std::vector<ALuint> PlayingSources() {
    std::vector<ALuint> playing;
    for (ALuint s = 1; s < 2000; ++s) {
        ALint state = 0;
        if (alIsSource(s)) alGetSourcei(s, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) playing.push_back(s);
    }
    return playing;
}

float GainOf(ALuint source) {
    ALfloat gain = -1;
    alGetSourcef(source, AL_GAIN, &gain);
    return gain;
}

class OlderSounds : public ::testing::Test {
protected:
    OlderSounds() {
        UseNullDeviceByDefault();
        g_AudioOff = false;
        if (Builtin_FindIndex("sound_play") < 0) Audio_RegisterFunctions();
        if (Builtin_FindIndex("sound_add") < 0) Resource_RegisterBuiltins();
        const std::string dir = sandbox.root + "/source";
        std::filesystem::create_directories(dir);
        std::ofstream(dir + "/game.json") << R"({
          "header": {"name": "Older", "windowWidth": 320, "windowHeight": 200},
          "options": {"flags": "0x0"},
          "sounds": [
            {"name": "sndHit", "kind": 0, "volume": 0.5, "file": "mono16.wav"},
            null,
            {"name": "sndShort", "kind": 0, "file": "short16.wav"}
          ]
        })";
        kdat::BuildOptions options;
        options.sourceDir = dir;
        options.searchDirs = {TestSoundsDir()};
        options.output = sandbox.root + "/older.kdat";
        std::string error;
        EXPECT_TRUE(kdat::Build(options, &error)) << error;
        block = ReadFile(options.output);
        loaded = LoadGame(block);
        EXPECT_TRUE(loaded) << GameData_LastError();
        LegacySound_CreateHardware();
        EXPECT_TRUE(Sound_Prepare());
        room.speed = 60;
        RunningRoom = &room;
    }
    ~OlderSounds() override { EndAudioGame(); }
    // OpenAL's context is made by a sound's first load; here at once.
    bool Started() const { return loaded && LegacySound_OpenContext() && !g_Options.newAudio; }

    TempSandbox sandbox;
    std::vector<uint8_t> block;
    bool loaded = false;
    CRoomClass room;
};

TEST_F(OlderSounds, TheGameDataFillsTheTables) {
    ASSERT_TRUE(Started());
    EXPECT_EQ(Sound_Count(), 3);
    EXPECT_TRUE(Sound_Exists(0));
    EXPECT_FALSE(Sound_Exists(1));  // an empty slot
    EXPECT_FALSE(Sound_Exists(3));
    EXPECT_STREQ(Sound_GetName(2), "sndShort");
    EXPECT_STREQ(Sound_GetName(1), "<undefined>");
    EXPECT_EQ(Sound_Find("sndShort"), 2);
    EXPECT_EQ(Sound_Find("SNDSHORT"), -1);  // case counts
    const CSound* hit = Sound_Get(0);
    EXPECT_EQ(hit->kind, 0);
    EXPECT_STREQ(hit->extension, ".wav");
    EXPECT_STREQ(hit->fileName, "mono16.wav");
    EXPECT_DOUBLE_EQ(hit->volume, 0.5);
    EXPECT_NE(hit->wave, nullptr);
    EXPECT_EQ(hit->handle, -1);  // not preloaded: loaded at its first use
    EXPECT_EQ(Call("sound_exists", {0}).Real(), 1.0);
    EXPECT_EQ(Call("sound_get_name", {2}).Text(), "sndShort");
}

// A sound plays on four sources of its own in turn: five plays leave four
// playing. A fade of 1000 ms takes 62 frames at 60.
TEST_F(OlderSounds, PlayingAndFading) {
    ASSERT_TRUE(Started());
    for (int i = 0; i < 4; ++i) Call("sound_loop", {2});
    EXPECT_EQ(PlayingSources().size(), 4u);
    Call("sound_play", {2});
    EXPECT_EQ(PlayingSources().size(), 4u);
    EXPECT_EQ(Call("sound_isplaying", {2}).Real(), 1.0);
    Call("sound_stop", {2});
    EXPECT_EQ(Call("sound_isplaying", {2}).Real(), 0.0);

    Call("sound_loop", {0});
    const std::vector<ALuint> playing = PlayingSources();
    ASSERT_EQ(playing.size(), 1u);
    AudioSession::Tick();
    EXPECT_FLOAT_EQ(GainOf(playing[0]), 0.5f);  // the sound's own volume
    Call("sound_fade", {0, 0, 1000});
    AudioSession::Tick();
    EXPECT_NEAR(GainOf(playing[0]), 0.5f - 0.5f / 62.0f, 1e-5f);
    AudioSession::Tick(61);
    EXPECT_NEAR(GainOf(playing[0]), 0.0f, 1e-5f);
    EXPECT_DOUBLE_EQ(Sound_Get(0)->volume, 0.5);  // a fade leaves the stored volume
    Call("sound_volume", {0, 0.25});
    AudioSession::Tick();
    EXPECT_DOUBLE_EQ(Sound_Get(0)->volume, 0.25);
    Call("sound_stop_all");
    EXPECT_TRUE(PlayingSources().empty());
}

// An index without a sound: the run-time error, but for sound_isplaying,
// which answers 0 without one. With the newer system on, the settings that
// only "-noaudio" gates still look and find nothing.
TEST_F(OlderSounds, MissingSoundsAndTheGate) {
    ASSERT_TRUE(Started());
    RuntimeErrorCapture errors;
    for (const char* name : {"sound_play", "sound_loop", "sound_stop"}) {
        Call(name, {1});
        EXPECT_EQ(errors.Take(), "Sound does not exist.") << name;
    }
    Call("sound_effect_chorus", {7, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(errors.Take(), "Sound does not exist.");
    EXPECT_EQ(Call("sound_isplaying", {1}).Real(), 0.0);
    EXPECT_FALSE(errors.Raised());

    g_Options.newAudio = true;
    EXPECT_TRUE(Call("sound_isplaying", {0}).IsUndefined());
    Call("sound_pan", {99, 0});
    EXPECT_FALSE(errors.Raised());
    Call("sound_3d_set_sound_cone", {0, 0, 0, 0, 0, 0, 0});
    EXPECT_FALSE(errors.Raised());  // sound 0 exists in the older table
    Call("sound_3d_set_sound_cone", {99, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(errors.Take(), "Sound does not exist.");
    g_Options.newAudio = false;

    g_AudioOff = true;
    Call("sound_3d_set_sound_cone", {99, 0, 0, 0, 0, 0, 0});
    EXPECT_FALSE(errors.Raised());
    g_AudioOff = false;
}

// Scripts add sounds from the save area (or the program folder); a name
// that leads outside gets -1 and leaves an empty slot. Replacing keeps the
// name; deleting empties the slot.
TEST_F(OlderSounds, AddedReplacedAndDeleted) {
    ASSERT_TRUE(Started());
    std::filesystem::copy_file(SoundPath("mono16.wav"), sandbox.save + "added.wav");
    std::filesystem::copy_file(SoundPath("short16.wav"), sandbox.root + "/outside.wav");
    const int added = static_cast<int>(Call("sound_add", {"added.wav", 0, 1}).Real());
    EXPECT_EQ(added, 3);
    EXPECT_GE(Sound_Get(added)->handle, 0);  // preloaded
    Call("sound_play", {added});
    EXPECT_EQ(Call("sound_isplaying", {added}).Real(), 1.0);
    EXPECT_STREQ(Sound_GetName(added), "added.wav");

    EXPECT_EQ(Call("sound_add", {"../outside.wav", 0, 1}).Real(), -1.0);
    EXPECT_EQ(Sound_Count(), 5);
    EXPECT_EQ(Call("sound_add", {"nothing.wav", 0, 0}).Real(), -1.0);

    EXPECT_EQ(Call("sound_replace", {2, "added.wav", 0, 0}).Real(), 1.0);
    EXPECT_STREQ(Sound_GetName(2), "sndShort");
    EXPECT_EQ(Sound_Get(2)->stream->GetSize(), std::filesystem::file_size(SoundPath("mono16.wav")));
    EXPECT_EQ(Call("sound_replace", {2, "../outside.wav", 0, 0}).Real(), 0.0);

    EXPECT_EQ(Call("sound_delete", {0}).Real(), 1.0);
    EXPECT_FALSE(Sound_Exists(0));
    EXPECT_STREQ(Sound_GetName(0), "<undefined>");
    EXPECT_EQ(Sound_Find("sndHit"), -1);
}

}  // namespace
