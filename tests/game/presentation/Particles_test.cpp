// The particles owner through the runner's core: its two systems are
// advanced once per engine step unless the game is paused, and drawn every
// frame, flames under dust.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/GameRun.h"
#include "match/GeneralUtilities.h"

namespace {

using namespace ksl;

// The particle calls of each step, from its begin to its end.
std::vector<std::vector<std::string>> CallsPerStep(const gametest::Run& run, const char* prefix) {
    std::vector<std::vector<std::string>> steps(1);
    for (const std::string& line : run.log) {
        if (line == "end of step") {
            steps.emplace_back();
        } else if (line.rfind(prefix, 0) == 0) {
            steps.back().push_back(line);
        }
    }
    steps.pop_back();
    return steps;
}

TEST(Particles, FrozenButDrawnWhilePaused) {
    gametest::Run run = gametest::RunGame(
        "{\"room\": \"rPlayground\", \"frames\": 3}",
        [] {
            CInstance* self = gametest::System();
            make(self, self, obj::PauseController);
        },
        [](const sim::SimStep& s) {
            CInstance* self = gametest::System();
            if (s.step == 1) kill(self, self, obj::PauseController);
            g_StandInLog->push_back("end of step");
        });
    ASSERT_EQ(run.code, 0) << run.error;
    // System 0 holds the flames, 1 the dust.
    const std::vector<std::string> drawn = {"part_system_drawit 0", "part_system_drawit 1"};
    const std::vector<std::string> updated = {"part_system_update 0", "part_system_update 1"};
    EXPECT_EQ(CallsPerStep(run, "part_system_drawit"), (std::vector<std::vector<std::string>>{drawn, drawn, drawn}));
    EXPECT_EQ(CallsPerStep(run, "part_system_update"), (std::vector<std::vector<std::string>>{{}, {}, updated}));
}

// The systems are the engine's to leave alone; the dust's grains fade in
// and out.
TEST(Particles, TwoManualSystemsWithTheirTypes) {
    gametest::Run run = gametest::RunGame("{\"frames\": 1}");
    ASSERT_EQ(run.code, 0) << run.error;
    for (const char* call : {"part_system_automatic_update 0 0", "part_system_automatic_draw 0 0",
                             "part_system_automatic_update 1 0", "part_system_automatic_draw 1 0",
                             "part_system_depth 1 0", "part_type_gravity 0 0.02 90", "part_type_gravity 1 0.01 270",
                             "part_type_alpha3 1 0 0.1 0", "part_type_size 1 0.3 0.5 0.01 0.005"}) {
        EXPECT_EQ(std::count(run.log.begin(), run.log.end(), call), 1) << call;
    }
}

}  // namespace
