// The keyweave scenarios of tests/fixtures/sim: buttons pressed as keys
// reach each player's input map, and recordings of a live run play it
// back step for step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "game/GameRun.h"
#include "game/input/keyweave/InputMaps.h"
#include "input/keyweave/InputRecordings.h"
#include "support/BuildPaths.h"
#include "support/TempSandbox.h"

namespace {

using gametest::Builtin;
using namespace ksl;
using keyweavetest::InForce;
using keyweavetest::Map;
using keyweavetest::ReadMap;

std::string Scenario(const std::string& name) {
    return FixturesDir() + "/sim/" + name;
}

// The six match buttons (the map holds no back or start).
std::string ButtonCells(const double (&buttons)[sim::kSimButtons]) {
    std::string cells;
    for (int b = 0; b < 6; ++b)
        cells += buttons[b] > 0.5 ? '1' : '0';
    return cells;
}

// Every entry's buttons are the players' input from the frame of the step
// after it until the next entry's.
TEST(KeyweaveScenarios, ButtonsInTurnsReachEachPlayersMap) {
    const sim::Scenario scenario = sim::Scenario_Load(Scenario("keyweave-turns.json"));
    std::vector<double> frameOf;
    Map maps[2];
    sim::SimOptions options;
    options.afterStep = [&](const sim::SimStep& s) {
        frameOf.push_back(s.frame);
        if (s.step + 1 == scenario.frames) {
            maps[0] = ReadMap(1);
            maps[1] = ReadMap(2);
        }
    };
    std::string error;
    ASSERT_EQ(sim::Sim_Run(scenario, options, &error), 0) << error;
    for (size_t i = 0; i < scenario.input.size(); ++i) {
        const sim::SimInput& in = scenario.input[i];
        int end = i + 1 < scenario.input.size() ? scenario.input[i + 1].step : scenario.frames - 1;
        for (int step = in.step + 1; step <= end; ++step) {
            for (int p = 0; p < 2; ++p) {
                EXPECT_EQ(InForce(maps[p], frameOf[step]), ButtonCells(in.buttons[p]))
                    << "player " << p + 1 << " at step " << step << " (entry of step " << in.step << ")";
            }
        }
    }
}

// The example from the game's start: while player 1 holds right, dogs 1
// and 3 walk right 3 pixels every step; dogs 2 and 4 stay where they were
// placed.
TEST(KeyweaveScenarios, ExampleDogsOfPlayersOneAndThreeWalk) {
    const sim::Scenario scenario = sim::Scenario_Load(Scenario("keyweave-example.json"));
    std::vector<std::vector<double>> x, y;  // per step, the four dogs
    sim::SimOptions options;
    options.afterStep = [&](const sim::SimStep&) {
        x.emplace_back();
        y.emplace_back();
        for (CInstance* dog : gametest::All(obj::ExampleDog)) {
            x.back().push_back(dog->x);
            y.back().push_back(dog->y);
        }
    };
    std::string error;
    ASSERT_EQ(sim::Sim_Run(scenario, options, &error), 0) << error;
    for (int step = 1; step <= 60; ++step) {
        ASSERT_EQ(x[step].size(), 4u) << step;
        EXPECT_EQ(x[step][0], 96 + 3 * step) << step;
        EXPECT_EQ(x[step][2], 368 + 3 * step) << step;
        EXPECT_EQ(x[step][1], 224) << step;
        EXPECT_EQ(x[step][3], 512) << step;
        for (int d = 0; d < 4; ++d) EXPECT_EQ(y[step][d], 192) << step;
    }
}

// Both managers record the live run from its first step; the recordings
// are the replayed scenario's files byte for byte.
TEST(KeyweaveScenarios, RecordingsOfTheLiveRun) {
    TempSandbox box;
    const sim::Scenario live = sim::Scenario_Load(Scenario("keyweave-turns.json"));
    const sim::Scenario replayed = sim::Scenario_Load(Scenario("keyweave-turns-replayed.json"));
    auto managers = [](void (*script)(CInstance*, CInstance*)) {
        for (int32_t object : {obj::InputForPlayer1, obj::InputForPlayer2}) {
            CInstance* m = gametest::First(object);
            script(m, m);
        }
    };
    sim::SimOptions options;
    options.beforeFirstStep = [&] { managers(keyweave_replay_start_recording); };
    options.afterStep = [&](const sim::SimStep& s) {
        if (s.step + 1 == live.frames) managers(keyweave_replay_stop_recording);
    };
    std::string error;
    ASSERT_EQ(sim::Sim_Run(live, options, &error), 0) << error;
    ASSERT_EQ(replayed.recordings.size(), 2u);
    for (int player : {1, 2}) {
        EXPECT_EQ(TempSandbox::ReadFile(box.save + "player_" + std::to_string(player) + "_replay.txt"),
                  replayed.recordings[player - 1])
            << "player " << player;
    }
}

// The steps gorvath-sim prints for a scenario.
std::string Steps(const std::string& scenario) {
    std::string command = BinaryDir() + "/bin/gorvath-sim " + Scenario(scenario) + " 2>/dev/null";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    EXPECT_EQ(pclose(pipe), 0) << command;
    return out;
}

// Played back, the recordings give every step of the live run. (make
// determinism runs both scenarios with a window and without, at -O0 and
// -O2, each alike in every way.)
TEST(KeyweaveScenarios, ReplayedRunHashesAsTheLiveRun) {
    std::string live = Steps("keyweave-turns.json");
    EXPECT_EQ(std::count(live.begin(), live.end(), '\n'), 330);
    EXPECT_EQ(Steps("keyweave-turns-replayed.json"), live);
}

}  // namespace
