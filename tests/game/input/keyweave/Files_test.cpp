// The files a manager keeps in the save area, byte for byte: the custom
// controls file and the input recording, saved, loaded and played back.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/GameRun.h"
#include "input/keyweave/CustomControlsFile.h"
#include "input/keyweave/InputRecordings.h"
#include "input/keyweave/NamedInputsAndGamepadReads.h"
#include "support/BuildPaths.h"
#include "support/ConsoleCapture.h"
#include "support/TempSandbox.h"

namespace {

using gametest::Builtin;
using namespace ksl;

CInstance* Player(int32_t object) { return gametest::First(object); }

Value Find(CInstance* m, const CompiledNameCell& map, const char* name) {
    return Builtin("ds_map_find_value", Get(m, map), name);
}

// A map's text form holding the pairs; a pair without a value is left out.
std::string MapText(const std::vector<std::pair<const char*, Value>>& pairs) {
    Value map = Builtin("ds_map_create");
    for (const auto& [name, value] : pairs) Builtin("ds_map_set", map, name, value);
    std::string text = Builtin("ds_map_write", map).Text();
    Builtin("ds_map_destroy", map);
    return text;
}

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++n;
    return n;
}

// Saved: two map lines with CR LF, then directInput as "%g "; loaded
// again, equal maps and directInput. Player 2 keeps to its own file.
TEST(KeyweaveControls, SavedAndLoadedAgain) {
    TempSandbox box;
    gametest::InGame("", [&](CInstance*) {
        CInstance* p1 = Player(obj::InputForPlayer1);
        CInstance* p2 = Player(obj::InputForPlayer2);
        Builtin("ds_map_set", Get(p1, kslVar_customKeys), "left", 90);
        Builtin("ds_map_set", Get(p1, kslVar_customGamepadInputs), "jump", gp_face4);
        Set(p1, kslVar_directInput, 1);
        std::string keys = Builtin("ds_map_write", Get(p1, kslVar_customKeys)).Text();
        std::string pads = Builtin("ds_map_write", Get(p1, kslVar_customGamepadInputs)).Text();
        keyweave_save_custom_controls(p1, p1);
        EXPECT_EQ(TempSandbox::ReadFile(box.save + "controlsPlayer1.txt"), keys + "\r\n" + pads + "\r\n1 ");

        keyweave_load_default_keyboard_mapping(p1, p1);
        keyweave_load_default_gamepad_mapping(p1, p1);
        Set(p1, kslVar_directInput, 0);
        EXPECT_EQ(Find(p1, kslVar_customKeys, "left").Real(), 65);
        keyweave_load_custom_controls(p1, p1);
        EXPECT_STREQ(Builtin("ds_map_write", Get(p1, kslVar_customKeys)).Text(), keys.c_str());
        EXPECT_STREQ(Builtin("ds_map_write", Get(p1, kslVar_customGamepadInputs)).Text(), pads.c_str());
        EXPECT_EQ(Real(p1, kslVar_directInput), 1);

        keyweave_load_custom_controls(p2, p2);
        EXPECT_EQ(Find(p2, kslVar_customKeys, "left").Real(), 37) << "player 2 has no file";
        keyweave_save_custom_controls(p2, p2);
        EXPECT_EQ(TempSandbox::ReadFile(box.save + "controlsPlayer1.txt"), keys + "\r\n" + pads + "\r\n1 ");
        EXPECT_NE(TempSandbox::ReadFile(box.save + "controlsPlayer2.txt").find("\r\n0 "), std::string::npos);
    });
}

// A file written from the format description, lacking "back" among its
// keys, is loaded by the manager's creation: Z moves left, and Escape
// (player 1's default back) holds nothing for player 1 in any step, with
// no error.
TEST(KeyweaveControls, AHandWrittenFileWithoutOneInput) {
    TempSandbox box;
    TempSandbox::WriteFile(box.save + "controlsPlayer1.txt",
                           TempSandbox::ReadFile(FixturesDir() + "/keyweave/controlsPlayer1.txt"));
    std::vector<std::pair<double, double>> seen;  // player 1's left and back, each step
    gametest::Run run = gametest::RunGame(
        "{\"frames\": 4, \"input\": [{\"step\": 1, \"keys\": [90, 27]}]}", {}, [&](const sim::SimStep&) {
            CInstance* p1 = Player(obj::InputForPlayer1);
            seen.emplace_back(Find(p1, kslVar_inputsDown, "left").Real(),
                              Find(p1, kslVar_inputsDown, "back").Real());
        });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_EQ(seen, (std::vector<std::pair<double, double>>{{0, 0}, {1, 0}, {1, 0}, {1, 0}}));
    gametest::InGame("", [](CInstance*) {
        CInstance* p1 = Player(obj::InputForPlayer1);
        EXPECT_EQ(Find(p1, kslVar_customKeys, "jump").Real(), 32);
        EXPECT_TRUE(Find(p1, kslVar_customKeys, "back").IsUndefined());
        EXPECT_EQ(Find(p1, kslVar_customGamepadInputs, "attack").Real(), gp_face4);
        EXPECT_EQ(Real(p1, kslVar_directInput), 1);
    });
}

// A line that is not a map's text form leaves that map empty; bindings that
// keyboard_check or the gamepad functions could not take, or an unknown
// interface, give the player the defaults with one line naming the file.
TEST(KeyweaveControls, DamagedFiles) {
    TempSandbox box;
    gametest::InGame("", [&](CInstance*) {
        CInstance* p1 = Player(obj::InputForPlayer1);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const std::string keys = MapText({{"left", 90}}), pads = MapText({{"left", 103}});
        struct Case {
            const char* what;
            std::string file;
            double left, padLeft;  // -1: no binding
            bool defaults;
        } const cases[] = {
            {"garbage keys", "garbage\r\n" + pads + "\r\n0 ", -1, 103, false},
            {"garbage pads", keys + "\r\n\r\n1 ", 90, -1, false},
            {"a key code 9999", MapText({{"left", 9999}}) + "\r\n" + pads + "\r\n0 ", 65, 102, true},
            {"a key code 1", MapText({{"left", 1}}) + "\r\n" + pads + "\r\n0 ", 65, 102, true},
            {"a text", MapText({{"left", "A"}}) + "\r\n" + pads + "\r\n0 ", 65, 102, true},
            {"nan", keys + "\r\n" + MapText({{"up", nan}}) + "\r\n0 ", 65, 102, true},
            {"interface 2", keys + "\r\n" + pads + "\r\n2 ", 65, 102, true},
        };
        for (const Case& c : cases) {
            TempSandbox::WriteFile(box.save + "controlsPlayer1.txt", c.file);
            ConsoleCapture console;
            keyweave_load_custom_controls(p1, p1);
            Value left = Find(p1, kslVar_customKeys, "left"),
                  padLeft = Find(p1, kslVar_customGamepadInputs, "left");
            EXPECT_EQ(left.IsUndefined() ? -1 : left.Real(), c.left) << c.what;
            EXPECT_EQ(padLeft.IsUndefined() ? -1 : padLeft.Real(), c.padLeft) << c.what;
            EXPECT_EQ(Count(console.text, "controlsPlayer1.txt holds bindings that cannot be used"),
                      c.defaults ? 1 : 0)
                << c.what;
            if (c.defaults) {
                EXPECT_EQ(Real(p1, kslVar_directInput), 0) << c.what;
            }
        }
    });
}

// This step's values as an input string: numbers as `string` writes them,
// two decimals kept, every field ended by "_".
TEST(KeyweaveRecording, InputString) {
    gametest::InGame("", [](CInstance*) {
        CInstance* p1 = Player(obj::InputForPlayer1);
        Builtin("ds_map_set", Get(p1, kslVar_inputsDown), "left", 0.333);
        Builtin("ds_map_set", Get(p1, kslVar_inputsDown), "up", 0.5);
        Builtin("ds_map_set", Get(p1, kslVar_inputsDown), "back", 1);
        EXPECT_STREQ(keyweave_replay_get_input_string(p1, p1).Text(), "0.33_0_0.50_0_0_0_0_1_");
    });
}

struct Recorded {
    std::vector<std::string> strings;  // player 1's, after each step
    std::vector<std::string> modes;
    std::string console;
};

// Runs `frames` steps with the keys; `start` runs on both managers before
// the first step, `stop` after step `stopAt`.
Recorded Record(const std::string& input, int frames, void (*start)(CInstance*), int stopAt,
                void (*stop)(CInstance*)) {
    Recorded r;
    ConsoleCapture console;
    gametest::Run run = gametest::RunGame(
        "{\"frames\": " + std::to_string(frames) + ", \"input\": [" + input + "]}",
        [&] {
            for (int32_t object : {obj::InputForPlayer1, obj::InputForPlayer2}) {
                if (start) start(Player(object));
            }
        },
        [&](const sim::SimStep& s) {
            CInstance* p1 = Player(obj::InputForPlayer1);
            r.strings.push_back(keyweave_replay_get_input_string(p1, p1).Text());
            r.modes.push_back(Get(p1, kslVar_replayMode).Text());
            if (s.step == stopAt && stop) {
                for (int32_t object : {obj::InputForPlayer1, obj::InputForPlayer2}) stop(Player(object));
            }
        });
    EXPECT_EQ(run.code, 0) << run.error;
    r.console = console.text;
    return r;
}

void StartRecording(CInstance* m) { keyweave_replay_start_recording(m, m); }
void StopRecording(CInstance* m) { keyweave_replay_stop_recording(m, m); }
void StartPlaying(CInstance* m) { keyweave_replay_start_playing(m, m); }

// Recorded over 12 steps (stopped at frame 12), saved, then played in a
// second run without keys: frames 0 to 12 come back, 12 the last one
// applied (repeating the last stored); from step 13 the manager polls.
// The recording's own held inputs do not end its playback.
TEST(KeyweaveRecording, RecordStopAndReplay) {
    TempSandbox box;
    const std::string keys = "{\"step\": 0, \"keys\": [65]}, {\"step\": 3, \"keys\": [65, 70]}, {\"step\": "
                             "5}, {\"step\": 7, \"keys\": [87, 68]}";
    Recorded live = Record(keys, 15, StartRecording, 11, StopRecording);
    EXPECT_EQ(Count(live.console, "recording started"), 2);
    EXPECT_EQ(Count(live.console, "player 1 saved frame "), 4) << live.console;
    EXPECT_EQ(Count(live.console, "saved player_1_replay.txt to file"), 1);
    const std::string file = TempSandbox::ReadFile(box.save + "player_1_replay.txt");
    ASSERT_GE(file.size(), 4u);
    EXPECT_EQ(file.substr(file.size() - 4), "\r\n12");

    Recorded replay = Record("", 15, StartPlaying, -1, nullptr);
    EXPECT_EQ(Count(replay.console, "loaded player_1_replay.txt"), 1);
    EXPECT_EQ(Count(replay.console, "exited replay playback"), 0) << replay.console;
    for (int step = 0; step <= 12; ++step) EXPECT_EQ(replay.strings[step], live.strings[step]) << step;
    EXPECT_EQ(replay.modes[11], "play");
    EXPECT_EQ(replay.modes[12], "idle") << "frame 12 is the last applied";
    EXPECT_EQ(replay.strings[13], "0_0_0_0_0_0_0_0_");

    // Loaded and saved again: the same bytes.
    gametest::InGame("", [&](CInstance*) {
        CInstance* p1 = Player(obj::InputForPlayer1);
        EXPECT_EQ(keyweave_replay_file_load(p1, p1), 1);
        Set(p1, kslVar_replayFrame, Get(p1, kslVar_lastFrameRecorded));
        keyweave_replay_file_save(p1, p1);
        EXPECT_EQ(TempSandbox::ReadFile(box.save + "player_1_replay.txt"), file);
    });
}

// A player holding a named input during playback ends it for every
// manager, once; the frame of that step is still applied.
TEST(KeyweaveRecording, HeldInputEndsPlaybackForAll) {
    TempSandbox box;
    Record("{\"step\": 0, \"keys\": [68]}", 10, StartRecording, 8, StopRecording);
    ConsoleCapture console;
    std::vector<std::string> strings, modes;
    gametest::RunGame(
        "{\"frames\": 8, \"input\": [{\"step\": 4, \"keys\": [40]}]}",
        [] {
            for (int32_t object : {obj::InputForPlayer1, obj::InputForPlayer2})
                StartPlaying(Player(object));
        },
        [&](const sim::SimStep&) {
            CInstance* p1 = Player(obj::InputForPlayer1);
            strings.push_back(keyweave_replay_get_input_string(p1, p1).Text());
            modes.push_back(Get(p1, kslVar_replayMode).Text() + std::string("/") +
                            Get(Player(obj::InputForPlayer2), kslVar_replayMode).Text());
        });
    EXPECT_EQ(modes[3], "play/play");
    EXPECT_EQ(modes[4], "idle/idle") << "player 2's down arrow ends both";
    EXPECT_EQ(Count(console.text, "exited replay playback"), 1) << console.text;
    EXPECT_EQ(Count(console.text, "player 2 exited replay playback"), 1);
    EXPECT_EQ(strings[4], "0_1_0_0_0_0_0_0_") << "player 1 applied its frame of that step";
    EXPECT_EQ(strings[5], "0_0_0_0_0_0_0_0_");
}

// A missing recording: the line, one step of playback, then idle.
TEST(KeyweaveRecording, PlayingAMissingFile) {
    TempSandbox box;
    Recorded r = Record("", 3, StartPlaying, -1, nullptr);
    EXPECT_EQ(Count(r.console, "replay file player_1_replay.txt could not be found"), 1);
    EXPECT_EQ(Count(r.console, "started player_1_replay.txt playback"), 1);
    EXPECT_EQ(r.modes[0], "idle");
}

// Fields of a frame: each ended by "_"; a last value without its "_" is not
// applied and keeps the polled value; fields beyond the inputs change
// nothing; a frame whose entry is no text repeats the last one.
TEST(KeyweaveRecording, PlaybackFields) {
    gametest::InGame("", [](CInstance*) {
        CInstance* p1 = Player(obj::InputForPlayer1);
        Value log = Get(p1, kslVar_replayLog);
        Builtin("ds_map_set", log, 0, "1_0_0.5_");
        Builtin("ds_map_set", log, 1, "0_1_0.25");
        Builtin("ds_map_set", log, 2, 7);
        Builtin("ds_map_set", log, 3, "1_1_1_1_1_1_1_1_1_1_1_");
        Set(p1, kslVar_lastFrameRecorded, 3);
        Set(p1, kslVar_replayMode, Value("play"));
        Set(p1, kslVar_replayFrame, 0);
        const char* const expected[] = {"1_0_0.50_0_0_0_0_0_", "0_1_0_0_0_0_0_0_", "0_1_0_0_0_0_0_0_",
                                        "1_1_1_1_1_1_1_1_"};
        for (const char* e : expected) {
            ksl_Object_InputManager_Step_1(p1, p1);
            EXPECT_STREQ(keyweave_replay_get_input_string(p1, p1).Text(), e);
        }
        EXPECT_STREQ(Get(p1, kslVar_replayMode).Text(), "idle");
    });
}

}  // namespace
