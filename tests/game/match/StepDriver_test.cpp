// The step driver: how many match frames an engine step runs, and pausing
// on focus loss and on the pause key.
#include <gtest/gtest.h>

#include "IO/IO_Builtins.h"
#include "game/GameRun.h"
#include "match/GeneralUtilities.h"
#include "match/StepDriver.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/PlayerSlotsAndRecords.h"

namespace {

using gametest::RunGame;
using gametest::SystemVar;

std::vector<double> FramesPerStep(const std::string& scenario) {
    std::vector<double> frames;
    gametest::Run run = RunGame(scenario);
    EXPECT_EQ(run.code, 0) << run.error;
    for (const sim::SimStep& s : run.steps) frames.push_back(s.frame);
    return frames;
}

// Turbo runs two frames a step, slow motion one on even metaFrame only,
// both together one; the variants count only in flows 3 and 4.
TEST(StepDriver, VariantsSetTheFramesOfAStep) {
    struct Case {
        const char* system;
        std::vector<double> frames;  // System.frame after steps 1 to 4
    } const cases[] = {
        {"{\"flow\": 4}", {1, 2, 3, 4}},
        {"{\"flow\": 4, \"turboMode\": 1}", {2, 4, 6, 8}},
        {"{\"flow\": 4, \"slowMode\": 1}", {0, 1, 1, 2}},
        {"{\"flow\": 3, \"turboMode\": 1, \"slowMode\": 1}", {1, 2, 3, 4}},
        {"{\"flow\": 2, \"turboMode\": 1}", {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        std::string scenario = "{\"room\": \"rPlayground\", \"frames\": 4, \"system\": " + std::string(c.system) + "}";
        EXPECT_EQ(FramesPerStep(scenario), c.frames) << c.system;
    }
}

bool g_focus = true;

// Losing the focus pauses a running match (pause menu, sound muted, no
// frame) except on the title screen (flow 1) and in online lobby play.
TEST(StepDriver, LosingTheFocusPausesAMatch) {
    struct Case {
        double flow;
        bool pauses;
    } const cases[] = {{2, true}, {4, true}, {1, false}, {790474, false}};
    for (const Case& c : cases) {
        g_focus = true;
        Window_SetFocusQuery([] { return g_focus; });
        std::vector<double> frames, music, sfx;
        gametest::Run run = RunGame(
            "{\"room\": \"rPlayground\", \"frames\": 6, \"system\": {\"flow\": " + std::to_string(c.flow) + "}}", {},
            [&](const sim::SimStep& s) {
                frames.push_back(s.frame);
                music.push_back(SystemVar(kslVar_musicVol));
                sfx.push_back(SystemVar(kslVar_sfxVol));
                if (s.step == 2) g_focus = false;
            });
        Window_SetFocusQuery(nullptr);
        EXPECT_EQ(frames[3], c.pauses ? 3 : 4) << c.flow;
        EXPECT_EQ(frames[5], c.pauses ? 3 : 6) << c.flow;
        EXPECT_EQ(music[5], c.pauses ? 0 : 1) << c.flow;
        EXPECT_EQ(sfx[5], c.pauses ? 0 : 1) << c.flow;
    }
}

// Escape opens the pause menu only once a match has run 30 frames, and one
// pause menu however often it is pressed.
TEST(StepDriver, EscapePausesAfterFrame30Once) {
    int controllers = -1;
    auto count = [&] { controllers = gametest::Builtin("instance_number", obj::PauseController).Int(); };
    gametest::Run early = RunGame(
        "{\"room\": \"rPlayground\", \"frames\": 29, \"input\": [{\"step\": 25, \"keys\": [27]}]}", {},
        [&](const sim::SimStep&) { count(); });
    EXPECT_EQ(controllers, 0) << "frame 26 is too early";
    gametest::Run late = RunGame(
        "{\"room\": \"rPlayground\", \"frames\": 40, \"input\": [{\"step\": 31, \"keys\": [27]}, {\"step\": 32}, "
        "{\"step\": 33, \"keys\": [27]}, {\"step\": 34}, {\"step\": 35, \"keys\": [27]}]}",
        {}, [&](const sim::SimStep&) { count(); });
    EXPECT_EQ(controllers, 1);
    EXPECT_EQ(late.steps.back().frame, 32) << "no frame runs once paused";
}

}  // namespace


namespace {

// With a remote player in the netplay library's slots the game never
// counts as paused, and pausing is not appropriate.
TEST(StepDriver, ARemotePlayerKeepsTheGameRunning) {
    gametest::InGame("rPlayground", [](CInstance* self) {
        using namespace ksl;
        make(self, self, obj::PauseController);
        EXPECT_TRUE(paused(self, self));
        EXPECT_TRUE(pausingIsAppropriate(self, self));
        SetGlobal(kslVar_g_zq_local_uid, 1);
        Value remote = zq_player_create(self, self);
        zq_set_field(remote, kPlayerUid, 2);
        Call(kslFunc_ds_list_add, self, self, Global(kslVar_g_zq_player_list), remote);
        EXPECT_FALSE(paused(self, self));
        EXPECT_FALSE(pausingIsAppropriate(self, self));
    });
}

}  // namespace
