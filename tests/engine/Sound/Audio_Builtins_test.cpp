// The audio built-ins: their registration, the wrapper rule, the results
// with the newer system off, and the edge cases of their own.
#include <gtest/gtest.h>

#include <sstream>

#include "Core/RunFlags.h"
#include "Function/Function_Misc.h"
#include "Sound/Audio_Builtins.h"
#include "engine/Sound/AudioTestKit.h"
#include "support/RuntimeErrorCapture.h"
#include "support/ScriptCall.h"

using namespace audiotest;

namespace {

// The registration list as the design gives it: names and argument counts.
const char* const kExpected =
    "sound_play 1, sound_loop 1, sound_stop 1, sound_stop_all 0, sound_isplaying 1, sound_volume 2, sound_fade 3, "
    "sound_pan 2, sound_background_tempo 1, sound_global_volume 1, sound_set_search_directory 1, sound_effect_set 2, "
    "sound_effect_chorus 8, sound_effect_compressor 7, sound_effect_echo 6, sound_effect_flanger 8, "
    "sound_effect_gargle 3, sound_effect_equalizer 4, sound_effect_reverb 5, sound_3d_set_sound_position 4, "
    "sound_3d_set_sound_velocity 4, sound_3d_set_sound_distance 3, sound_3d_set_sound_cone 7, cd_init 0, "
    "cd_present 0, cd_number 0, cd_playing 0, cd_paused 0, cd_track 0, cd_length 0, cd_track_length 1, "
    "cd_position 0, cd_track_position 0, cd_play 2, cd_stop 0, cd_pause 0, cd_resume 0, cd_set_position 1, "
    "cd_set_track_position 1, cd_open_door 0, cd_close_door 0, MCI_command 1, audio_listener_position 3, "
    "audio_listener_velocity 3, audio_listener_orientation 6, audio_emitter_position 4, audio_emitter_velocity 4, "
    "audio_system 0, audio_emitter_create 0, audio_emitter_free 1, audio_play_sound 3, audio_play_sound_on 4, "
    "audio_play_sound_at 9, audio_falloff_set_model 1, audio_stop_sound 1, audio_pause_sound 1, "
    "audio_resume_sound 1, audio_pause_all 0, audio_resume_all 0, audio_is_playing 1, audio_is_paused 1, "
    "audio_exists 1, audio_master_gain 1, audio_emitter_exists 1, audio_get_type 1, audio_emitter_gain 2, "
    "audio_emitter_pitch 2, audio_emitter_falloff 4, audio_channel_num 1, audio_play_music 2, audio_stop_music 0, "
    "audio_pause_music 0, audio_resume_music 0, audio_music_is_playing 0, audio_music_gain 2, audio_sound_gain 3, "
    "audio_sound_pitch 2, audio_stop_all 0, audio_sound_length 1, audio_emitter_get_gain 1, "
    "audio_emitter_get_pitch 1, audio_emitter_get_x 1, audio_emitter_get_y 1, audio_emitter_get_z 1, "
    "audio_emitter_get_vx 1, audio_emitter_get_vy 1, audio_emitter_get_vz 1, audio_listener_set_position 4, "
    "audio_listener_set_velocity 4, audio_listener_set_orientation 7, audio_listener_get_data 1, "
    "audio_set_master_gain 2, audio_get_master_gain 1, audio_sound_get_gain 1, audio_sound_get_pitch 1, "
    "audio_get_name 1, audio_sound_set_track_position 2, audio_sound_get_track_position 1, audio_group_load 1, "
    "audio_group_unload 1, audio_group_is_loaded 1, audio_group_load_progress 1, audio_group_name 1, "
    "audio_group_stop_all 1, audio_group_set_gain 3, audio_create_buffer_sound 6, audio_free_buffer_sound 1, "
    "audio_create_play_queue 3, audio_free_play_queue 1, audio_queue_sound 4, audio_start_recording 1, "
    "audio_stop_recording 1, audio_get_recorder_count 0, audio_get_recorder_info 1, "
    "audio_sound_get_listener_mask 1, audio_sound_set_listener_mask 2, audio_emitter_get_listener_mask 1, "
    "audio_emitter_set_listener_mask 2, audio_get_listener_mask 0, audio_set_listener_mask 1, "
    "audio_get_listener_info 1, audio_get_listener_count 0, audio_create_sync_group 1, audio_destroy_sync_group 1, "
    "audio_play_in_sync_group 4, audio_start_sync_group 1, audio_pause_sync_group 1, audio_resume_sync_group 1, "
    "audio_stop_sync_group 1, audio_sync_group_get_track_pos 1, audio_sync_group_debug 1, "
    "audio_sync_group_is_playing 1, audio_create_stream 1, audio_destroy_stream 1, audio_debug 1";

// One expected built-in. The registration test compares these with the table in order, and the
// "-noaudio" test uses them to call each function with the right number of arguments.
struct Entry {
    std::string name;
    int32_t arguments;
};

std::vector<Entry> ExpectedList() {
    std::vector<Entry> list;
    std::istringstream in(kExpected);
    // Items are split at the commas, and reading by words skips the space after each comma. Thus "
    // sound_fade 3" becomes the name "sound_fade" with 3 arguments.
    for (std::string item; std::getline(in, item, ',');) {
        std::istringstream words(item);
        Entry e;
        words >> e.name >> e.arguments;
        list.push_back(e);
    }
    return list;
}

void RegisterOnce() {
    // The table of built-ins outlives a single test, and registering again would append the whole
    // list a second time. "audio_debug" is the last name in the list, so finding it means a full
    // registration has been done, whether by the test below or by an earlier fixture.
    if (Builtin_FindIndex("audio_debug") < 0) Audio_RegisterFunctions();
}

// Calls a built-in with `arguments` zeros.
Val CallWithZeros(const std::string& name, int32_t arguments) {
    // All arguments are built before their addresses are taken. The vector must not grow after
    // that, or the pointers handed to the built-in would dangle.
    std::vector<Val> args(static_cast<size_t>(arguments), Val(0));
    int32_t id = Builtin_FindIndex(name.c_str());
    std::vector<ScriptValue*> pointers;
    for (Val& a : args) pointers.push_back(&a.v);
    // The result starts out undefined, which is how a caller can tell that a built-in never wrote
    // to it.
    Val result;
    Builtin_CallById(nullptr, nullptr, &result.v, arguments, id, pointers.data(), name.c_str());
    return result;
}

TEST(AudioBuiltins, TheNamesAndArgumentCountsInTheirOrder) {
    // Other functions may already be registered, and a fixture may have added the audio ones
    // before this test runs. Counting from the current end compares just the entries added by the
    // call below.
    const int32_t before = BuiltinCount;
    Audio_RegisterFunctions();
    const std::vector<Entry> expected = ExpectedList();
    // Checks the parsed list itself, so that a slip in the text above is not mistaken for a fault
    // in the registration. It also keeps the indexing in the loop within what was added.
    ASSERT_EQ(expected.size(), 135u);
    ASSERT_EQ(BuiltinCount - before, 135);
    for (size_t i = 0; i < expected.size(); ++i) {
        const BuiltinEntry& entry = BuiltinTable[before + static_cast<int32_t>(i)];
        EXPECT_EQ(entry.name, expected[i].name) << i;
        EXPECT_EQ(entry.argumentCount, expected[i].arguments) << expected[i].name;
    }
}

// The two sounds get the ids 0 and 1 by their place in the list: 0 is an uncompressed wave and 1
// an Ogg file of kind 102. The tests pass these numbers straight to the built-ins. The debug flag
// word is global, so it is cleared after each test.
class AudioBuiltinCalls : public ::testing::Test {
protected:
    AudioBuiltinCalls()
        : session(std::vector<SoundSpec>{{"sndLong", "mono16.wav"}, {"musPacked", "mono.ogg", 102}}) {
        RegisterOnce();
    }
    ~AudioBuiltinCalls() override { DebugFlagWord = 0; }
    AudioSession session;
};

// Under "-noaudio" every "audio_" built-in leaves its result as the caller
// prepared it, but for audio_stop_recording.
TEST_F(AudioBuiltinCalls, NoAudioLeavesEveryResultUntouched) {
    ConsoleCapture console;
    // Switched off only now, after the session has started with audio on; the session's
    // constructor would reset the switch anyway.
    g_AudioOff = true;
    for (const Entry& e : ExpectedList()) {
        // Searching backwards from position 0 can only match at the start, so this skips each name
        // without the "audio_" prefix, such as the "sound_", "cd_" and MCI ones.
        if (e.name.rfind("audio_", 0) != 0) continue;
        const Val result = CallWithZeros(e.name, e.arguments);
        if (e.name == "audio_stop_recording") {
            EXPECT_EQ(result.Real(), -1.0);
        } else {
            EXPECT_TRUE(result.IsUndefined()) << e.name;
        }
    }
    g_AudioOff = false;
    // Only audio_stop_recording ran, and found no recorder.
    EXPECT_EQ(console.text, "audio_stop_recording : recorder 0 is not currently recording\n");
}

TEST_F(AudioBuiltinCalls, WithTheNewerSystemOffOperationsGiveTheirOffResults) {
    ASSERT_TRUE(session.Started());
    // Only the option changes; the sounds stay loaded and OpenAL stays up. The results below
    // therefore come from the option and not from missing data. It is set back at the end, so the
    // session shuts down under the setting it started with.
    g_Options.newAudio = false;
    struct Case {
        const char* name;
        // The arrays behind these lists live as long as `cases`, because the lists are initialized
        // in place within it. Copying a Case out of that scope would leave its list pointing at
        // nothing.
        std::initializer_list<Val> args;
        double result;
    };
    // The off results are not uniform: -1 where an id or a length is asked for, 0 for states and
    // gain, but 1 for pitch.
    const Case cases[] = {
        {"audio_system", {}, 0},
        {"audio_play_sound", {0, 1, 0}, -1},
        {"audio_play_sound_at", {0, 0, 0, 0, 1, 1, 1, 0, 1}, -1},
        {"audio_emitter_create", {}, -1},
        {"audio_is_playing", {0}, 0},
        {"audio_sound_get_pitch", {0}, 1},
        {"audio_sound_get_gain", {0}, 0},
        {"audio_sound_length", {0}, -1},
        {"audio_sync_group_is_playing", {0}, 0},
        {"audio_play_in_sync_group", {0, 1, 0, 0}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(Call(c.name, c.args).Real(), c.result) << c.name;
    EXPECT_EQ(Call("audio_get_name", {0}).Text(), "<undefined>");
    g_Options.newAudio = true;
}

TEST_F(AudioBuiltinCalls, ResultsOfTheirOwn) {
    ASSERT_TRUE(session.Started());
    EXPECT_EQ(Call("audio_system").Real(), 1.0);
    // Sound 0 is played looping, so the voice cannot run out while the queries below still need
    // it.
    const Val voice = Call("audio_play_sound", {0, 1, 1});
    EXPECT_GT(voice.Real(), AUDIO_VOICE_BASE);
    EXPECT_EQ(Call("audio_is_playing", {voice}).Real(), 1.0);
    EXPECT_EQ(Call("audio_get_name", {voice}).Text(), "sndLong");
    Call("audio_sound_set_listener_mask", {voice, -1});
    // The mask is set as -1, all 32 bits, and read back as an unsigned number: 2^32 - 1 =
    // 4294967295.
    EXPECT_EQ(Call("audio_sound_get_listener_mask", {voice}).Real(), 4294967295.0);
    EXPECT_EQ(Call("audio_get_listener_count").Real(), 1.0);
    EXPECT_TRUE(Call("audio_stop_sound", {voice}).IsUndefined());  // no result

    ConsoleCapture console;
    // Sound 0 is the uncompressed one. No sync group has been created here, yet the message is
    // about the sound.
    EXPECT_EQ(Call("audio_play_in_sync_group", {0, 0, 0, 0}).Real(), -1.0);
    EXPECT_TRUE(console.Contains("Error: cannot play uncompressed sounds in a sync group\n"));
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Call("audio_music_is_playing").Real(), 0.0);
    // The first and the last occurrence lie at different places, so the message appeared at least
    // twice: each call prints it, not just the first.
    EXPECT_EQ(console.text.find("audio_music_is_playing :: deprecated function\n") !=
                  console.text.rfind("audio_music_is_playing :: deprecated function\n"),
              true);
    EXPECT_TRUE(Call("audio_play_music", {0, 0}).IsUndefined());
    EXPECT_TRUE(console.Contains("audio_play_music :: deprecated function\n"));

    // The debug views replace the overlay's whole flag word.
    DebugFlagWord = 2;
    const Val debug = Call("audio_debug", {1});
    EXPECT_EQ(debug.Kind(), ValueKind::Real);
    EXPECT_EQ(DebugFlagWord, 16);
    Call("audio_sync_group_debug", {0});
    EXPECT_EQ(DebugFlagWord, 32);
    Call("audio_sync_group_debug", {-1});
    EXPECT_EQ(DebugFlagWord, 0);
    // Only the kind is checked: starting a group that was never created still gives a number, not
    // undefined.
    EXPECT_EQ(Call("audio_start_sync_group", {0}).Kind(), ValueKind::Real);

    // Group 0 is always loaded and never loads.
    EXPECT_EQ(Call("audio_group_is_loaded", {0}).Real(), 1.0);
    EXPECT_EQ(Call("audio_group_load", {0}).Real(), 0.0);
    EXPECT_EQ(Call("audio_group_load_progress", {0}).Real(), 100.0);
    // An unknown group gives the text "<undefined>", a real string and not the undefined value.
    EXPECT_EQ(Call("audio_group_name", {5}).Text(), "<undefined>");
    EXPECT_EQ(Call("audio_create_buffer_sound", {0, 0, 0, 0, 0, 0}).Real(), -1.0);
    EXPECT_EQ(Call("audio_sync_group_get_track_pos", {0}).Real(), -1.0);
    EXPECT_EQ(Call("audio_get_recorder_count").Real(), 0.0);
}

// The CD functions answer as if no drive were there, and the MCI command answers with the text
// "false" rather than a number. Nothing here needs OpenAL, so the test does not ask whether the
// session started.
TEST_F(AudioBuiltinCalls, CdAndMci) {
    EXPECT_EQ(Call("cd_present").Real(), 0.0);
    EXPECT_EQ(Call("cd_number").Real(), 0.0);
    EXPECT_TRUE(Call("cd_play", {1, 2}).IsUndefined());
    EXPECT_EQ(Call("MCI_command", {"status cdaudio media present"}).Text(), "false");
    g_AudioOff = true;  // none of them looks at the switch
    EXPECT_EQ(Call("cd_track_length", {1}).Real(), 0.0);
    g_AudioOff = false;
}

TEST_F(AudioBuiltinCalls, AWrongArgumentKindIsReportedByTheGetter) {
    RuntimeErrorCapture errors;
    // The first argument is undefined where a sound id is expected. The message counts arguments
    // from 1 and names both the built-in and the kind it was given. The capture collects the
    // error, so the test can go on and compare it.
    Call("audio_play_sound", {Val(), 1, 0});
    EXPECT_EQ(errors.Take(), "audio_play_sound argument 1 incorrect type (undefined) expecting a Number (VXKI32)");
}

}  // namespace
