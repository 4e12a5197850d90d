// The per-frame input map: what is stored and when, the button checks
// over it, and the grid comparison.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <map>
#include <set>

#include "game/GameRun.h"
#include "game/netplay/LegacyPeer.h"
#include "input/ButtonChecks.h"
#include "match/GeneralUtilities.h"
#include "match/InputMap.h"
#include "support/ConsoleCapture.h"

namespace {

using gametest::Builtin;
using gametest::RunGame;
using namespace ksl;

// A button of player 1 held over steps [from, to): JSON input entries. Input
// given at step s reaches the match frame of step s + 1, which simulates
// frame s + 2: the library polls after the System's begin step.
std::string Hold(int button, int from, int to) {
    std::string on = "[0, 0, 0, 0, 0, 0]";
    on[1 + 3 * button] = '1';
    return "{\"step\": " + std::to_string(from) + ", \"player1\": " + on + "}, {\"step\": " + std::to_string(to) + "}";
}

std::string Playground(int frames, const std::string& input, const std::string& system = "{}") {
    return "{\"room\": \"rPlayground\", \"frames\": " + std::to_string(frames) + ", \"system\": " + system +
           ", \"input\": [" + input + "]}";
}

// The frames under which a player's map holds entries.
std::set<double> Keys(int player) {
    std::set<double> keys;
    Value map = Of(obj::Match, kslVar_inputMap, At(player));
    for (Value key = Builtin("ds_map_find_first", map); !key.IsUndefined(); key = Builtin("ds_map_find_next", map, key)) {
        keys.insert(key.Real());
    }
    return keys;
}

// Attack held from frame 12 to frame 151: entries at the changes, at every
// 60th frame although nothing changed, and at frame 1 (nothing stored
// before it but the prefilled frame 0).
TEST(InputMap, EntriesOnlyAtChangesAndEvery60thFrame) {
    std::set<double> yellow, orange;
    RunGame(Playground(200, Hold(5, 10, 150)), {}, [&](const sim::SimStep& s) {
        if (s.step != 199) return;
        yellow = Keys(1);
        orange = Keys(2);
    });
    EXPECT_EQ(yellow, (std::set<double>{0, 1, 12, 60, 120, 152, 180}));
    EXPECT_EQ(orange, (std::set<double>{0, 1, 60, 120, 180}));
}

// Held from frame 10: down from 10 on, pressed on 10 only, never on frame 0.
TEST(ButtonChecks, HeldAndPressed) {
    std::map<double, std::pair<bool, bool>> seen;
    bool atZero = true;
    RunGame(Playground(14, Hold(5, 8, 100)), [&] {
        atZero = checkPlayerIndexButtonPressed(gametest::System(), gametest::System(), 1, 5);
    }, [&](const sim::SimStep& s) {
        CInstance* self = gametest::System();
        seen[s.frame] = {checkPlayerIndexButtonDown(self, self, 1, 5), checkPlayerIndexButtonPressed(self, self, 1, 5)};
    });
    EXPECT_FALSE(atZero);
    for (double f = 1; f <= 14; ++f) {
        EXPECT_EQ(seen[f].first, f >= 10) << f;
        EXPECT_EQ(seen[f].second, f == 10) << f;
    }
}

// Up pressed on frame 20 and attack on 23: the throw combination holds on
// 23 and no more on 24; any other combination never.
TEST(ButtonChecks, TheThrowCombination) {
    std::map<double, bool> combo, other;
    std::string input = "{\"step\": 18, \"player1\": [0, 0, 1, 0, 0, 0]}, {\"step\": 21, \"player1\": [0, 0, 1, 0, 0, 1]}";
    RunGame(Playground(25, input), {}, [&](const sim::SimStep& s) {
        CInstance* self = gametest::System();
        combo[s.frame] = checkPlayerIndexCombo(self, self, 1, 0);
        other[s.frame] = checkPlayerIndexCombo(self, self, 1, 1);
    });
    EXPECT_TRUE(combo[23]);
    EXPECT_FALSE(combo[22]);
    EXPECT_FALSE(combo[24]);
    for (const auto& [frame, value] : other) EXPECT_FALSE(value) << frame;
}

// Buttons 8 and 9 follow the asking fencer's facing.
TEST(ButtonChecks, ForwardAndBackFollowTheFacing) {
    struct Case {
        double facing, button;
        bool held;
    } const cases[] = {{-1, 8, true}, {-1, 9, false}, {1, 8, false}, {1, 9, true}};
    for (const Case& c : cases) {
        bool held = !c.held;
        RunGame("{\"room\": \"rPlayground\", \"frames\": 2, \"instances\": [{\"object\": \"YellowPlayer\", "
                "\"variables\": {\"state\": 78, \"facingXScale\": " + std::to_string(c.facing) + "}}], \"input\": [" + Hold(0, 0, 9) + "]}",
                {}, [&](const sim::SimStep& s) {
                    if (s.step != 1) return;
                    CInstance* fencer = gametest::First(obj::YellowPlayer);
                    held = checkButton(fencer, fencer, 1, c.button, 0, false);
                });
        EXPECT_EQ(held, c.held) << c.facing << " " << c.button;
    }
}

// Without a Match every check is 0, and an unknown player gives 0.
TEST(ButtonChecks, NoMatchOrNoSuchPlayerGivesZero) {
    bool any = true;
    RunGame("{\"frames\": 2, \"input\": [" + Hold(5, 0, 9) + "]}", {}, [&](const sim::SimStep&) {
        CInstance* self = gametest::System();
        any = checkPlayerIndexButtonDown(self, self, 1, 5) || checkButton(self, self, 1, 5, 5, false);
    });
    EXPECT_FALSE(any);
    RunGame(Playground(2, Hold(5, 0, 9)), {}, [&](const sim::SimStep&) {
        CInstance* self = gametest::System();
        any = checkPlayerIndexButtonDown(self, self, 3, 5) || checkPlayerIndexButtonDown(self, self, 0, 5);
        EXPECT_EQ(findLastInput(self, self, 3), -1);
    });
    EXPECT_FALSE(any);
}

// The variants force buttons while a match runs: up in throws-only unless
// down is held, down in baby mode, jump in skippy mode for a fencer running
// on the ground.
TEST(ButtonChecks, VariantsForceButtons) {
    struct Case {
        const char* system;
        std::string input;
        double button;
        bool held;
    } const cases[] = {
        {"{\"throwsOnly\": 1}", "", 2, true},
        {"{\"throwsOnly\": 1}", Hold(3, 0, 9), 2, false},
        {"{\"throwsOnly\": 1, \"flow\": 2}", "", 2, false},
        {"{\"babyMode\": 1}", "", 3, true},
        {"{\"skippyMode\": 1}", "", 4, true},
        {"{\"skippyMode\": 0}", "", 4, false},
    };
    for (const Case& c : cases) {
        bool down = !c.held, pressed = !c.held;
        RunGame("{\"room\": \"rPlayground\", \"frames\": 2, \"system\": " + std::string(c.system) +
                    ", \"instances\": [{\"object\": \"Block\", \"x\": 0, \"y\": 100, \"variables\": "
                    "{\"image_xscale\": 6.25}}, {\"object\": \"YellowPlayer\", \"x\": 100, \"y\": 100, "
                    "\"variables\": {\"hspd\": 2}}], "
                    "\"input\": [" + c.input + "]}",
                {}, [&](const sim::SimStep&) {
                    CInstance* fencer = gametest::First(obj::YellowPlayer);
                    Set(fencer, kslVar_playerIndex, 1);
                    down = checkPlayerIndexButtonDown(fencer, fencer, 1, c.button);
                    pressed = checkPlayerIndexButtonPressed(fencer, fencer, 1, c.button);
                });
        EXPECT_EQ(down, c.held) << c.system << " " << c.button;
        EXPECT_EQ(pressed, c.held) << c.system << " " << c.button << ": forced reads as pressed";
    }
}

TEST(InputMap, FindLastInputOnFrameOneAndGridRegions) {
    gametest::InGame("rPlayground", [](CInstance* self) {
        SetOf(obj::System, kslVar_frame, 1);
        EXPECT_EQ(findLastInput(self, self, 1), -1) << "frame 0 is not searched";
        double a = Builtin("ds_grid_create", 6, 1).Real(), b = Builtin("ds_grid_create", 6, 1).Real();
        Builtin("ds_grid_set", b, 5, 0, 1);
        EXPECT_FALSE(gridRegionsMatchAXYBXYWH(self, self, a, 0, 0, b, 0, 0, 6, 1));
        EXPECT_TRUE(gridRegionsMatchAXYBXYWH(self, self, a, 0, 0, b, 0, 0, 5, 1));
        EXPECT_TRUE(gridRegionsMatchAXYBXYWH(self, self, a, 0, 0, b, 0, 0, 0, 1)) << "an empty region matches";
        Builtin("ds_grid_destroy", a);
        Builtin("ds_grid_destroy", b);
    });
}

// The Match's end destroys both input maps and their grids.
TEST(InputMap, TheMatchsEndDestroysItsMaps) {
    double map = -1;
    RunGame(Playground(3, Hold(1, 0, 2)), {}, [&](const sim::SimStep& s) {
        if (s.step != 2) return;
        map = Of(obj::Match, kslVar_inputMap, At(1)).Real();
        ASSERT_TRUE(Builtin("ds_exists", map, 1).True());
        CInstance* self = gametest::System();
        kill(self, self, obj::Match);
        EXPECT_FALSE(Builtin("ds_exists", map, 1).True());
    });
}

}  // namespace

namespace {

// A frame whose entry exists already (as the prefilled ones do) is not
// written again, and then the other player is not polled either.
TEST(InputMap, AnExistingEntryIsNeverOverwritten) {
    std::set<double> yellow, orange;
    double cell = -1;
    RunGame(Playground(1, Hold(5, 0, 9)), [] {
        Value map = Of(obj::Match, kslVar_inputMap, At(1));
        Builtin("ds_map_add", map, 1, Builtin("ds_grid_create", 6, 1));
    }, [&](const sim::SimStep&) {
        yellow = Keys(1);
        orange = Keys(2);
        cell = Builtin("ds_grid_get", Builtin("ds_map_find_value", Of(obj::Match, kslVar_inputMap, At(1)), 1), 5, 0).Real();
    });
    EXPECT_EQ(yellow, (std::set<double>{0, 1}));
    EXPECT_EQ(cell, 0) << "the grid already there stays";
    EXPECT_EQ(orange, (std::set<double>{0})) << "player 2 not polled in that frame";
}

}  // namespace

namespace {

double g_now = 0;

// The legacy networked flow without a remote player, on a clock stepped by
// 70 ms a frame: frames never wait; one time-out after 6000 ms; input
// requests from the first deadline on, then at most every 500 ms; the side
// that does not host sends every 30th frame's state hash.
TEST(InputMapNetworked, NeverBlocksAndKeepsItsDeadlines) {
    g_now = 1000;
    InputMap_SetClock([] { return g_now; });
    ConsoleCapture console;
    std::vector<double> frames, requests;  // clock readings of the input requests
    std::vector<std::string> hashes;
    std::vector<std::pair<int, std::string>> kept;  // frame, digest
    size_t read = 0;
    gametest::LegacyPeer peer;
    gametest::Run run = RunGame(Playground(95, "", "{\"flow\": 790474, \"server\": 0}"), [&] { peer.Bind(); },
                                [&](const sim::SimStep& s) {
        frames.push_back(s.frame);
        for (; read < peer.packets.size(); ++read) {
            const std::string& packet = peer.packets[read];
            if (packet.rfind("16", 0) == 0) requests.push_back(g_now);
            if (packet.rfind("17", 0) == 0) {
                hashes.push_back(packet.substr(2));
                // The digest the Match keeps under the packet's frame.
                const int frame = std::stoi(packet.substr(4, 2) + packet.substr(2, 2), nullptr, 16);
                kept.push_back({frame, gametest::Builtin("ds_map_find_value",
                                                         gametest::MatchVar(kslVar_stateHashMap), frame).Text()});
            }
        }
        g_now += 70;
    });
    InputMap_SetClock(nullptr);
    ASSERT_EQ(run.code, 0) << run.error;
    for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i], i + 1.0) << "one frame per step";

    size_t timeouts = 0;
    for (size_t at = 0; (at = console.text.find("Didn't get data for frame ", at)) != std::string::npos; ++at) ++timeouts;
    EXPECT_EQ(timeouts, 1u) << "6000 ms is 86 frames of 70 ms";
    EXPECT_NE(console.text.find("Didn't get data for frame 87"), std::string::npos);

    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[0], 1000 + 2 * 70) << "the first deadline: 100 ms after the wait began";
    for (size_t i = 1; i < requests.size(); ++i) {
        EXPECT_GT(requests[i] - requests[i - 1], 500);
        EXPECT_LE(requests[i] - requests[i - 1], 570);
    }

    // Frames 30, 60 and 90: 23, the frame (16 bits), the SHA-1 text of the
    // frame's snapshot as the Match keeps it, and a zero.
    ASSERT_EQ(hashes.size(), 3u);
    ASSERT_EQ(kept.size(), 3u);
    for (size_t i = 0; i < hashes.size(); ++i) {
        const int frame = 30 * static_cast<int>(i + 1);
        EXPECT_EQ(kept[i].first, frame);
        EXPECT_EQ(kept[i].second.size(), 40u) << "a SHA-1 digest as text";
        std::string expected;
        char byte[3];
        std::snprintf(byte, sizeof byte, "%02x", frame & 0xff);
        expected += byte;
        std::snprintf(byte, sizeof byte, "%02x", frame >> 8);
        expected += byte;
        for (char c : kept[i].second) {
            std::snprintf(byte, sizeof byte, "%02x", static_cast<unsigned char>(c));
            expected += byte;
        }
        expected += "00";
        EXPECT_EQ(hashes[i], expected) << "frame " << frame;
    }
}

}  // namespace
