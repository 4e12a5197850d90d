// The fencer's step in a whole match: tests/fixtures/sim/fencer-step.json.
// Player 1 walks right along an upper floor, drops off its end onto a
// lower floor and walks on into the gap at the room's right, out of the
// room; player 2 stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "fencer/FencerStatesAndStances.h"
#include "game/Level.h"
#include "support/BuildPaths.h"

namespace {

using namespace gametest;
using namespace ksl;

constexpr double kUpperFloor = 120, kLowerFloor = 160, kLost = 200 + 32;  // rPlayground is 200 high

std::string Fixture(const std::string& name) {
    std::ifstream file(FixturesDir() + "/sim/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

struct Seen {
    bool present = false;
    double state = 0, x = 0, y = 0, hspd = 0, vspd = 0;
};

Seen Look(int32_t object) {
    Seen seen;
    if (CInstance* man = First(object)) {
        seen = {true,
                Real(man, kslVar_state),
                Real(man, kslVar_x),
                Real(man, kslVar_y),
                Real(man, kslVar_hspd),
                Real(man, kslVar_vspd)};
    }
    return seen;
}

TEST(FencerStepScenario, WalkDropLandAndFallOut) {
    std::vector<Seen> yellow, orange;
    std::vector<double> leader, suicides;
    gametest::Run run = RunGame(
        Fixture("fencer-step.json"), [] { Set(First(obj::Match), kslVar_leadingPlayerIndex, 1); },
        [&](const sim::SimStep&) {
            yellow.push_back(Look(obj::YellowPlayer));
            orange.push_back(Look(obj::OrangePlayer));
            leader.push_back(MatchVar(kslVar_leadingPlayerIndex));
            suicides.push_back(Of(obj::MatchStats, kslVar_suicides, At(1)).Real());
        });
    ASSERT_EQ(run.code, 0) << run.error;

    EXPECT_EQ(yellow[178].y, kUpperFloor) << "walking the upper floor";

    // Both enter `run` in their 180th step.
    for (const std::vector<Seen>* fencer : {&yellow, &orange}) {
        EXPECT_EQ((*fencer)[178].state, st::enteringScreen);
        EXPECT_EQ((*fencer)[179].state, st::run);
    }

    // The drop: the step in which the lower floor stops the fall halves
    // the speed the fencer fell with.
    size_t landing = 1;
    while (landing < yellow.size() && !(yellow[landing - 1].vspd > 0 && yellow[landing].vspd == 0)) ++landing;
    ASSERT_LT(landing, yellow.size()) << "never landed";
    EXPECT_EQ(yellow[landing].y, kLowerFloor);
    EXPECT_GT(yellow[landing].x, 200) << "past the upper floor's end";
    EXPECT_GT(yellow[landing].hspd, 0);
    EXPECT_EQ(yellow[landing].hspd, yellow[landing - 1].hspd * 0.5);

    // Out of the room: gone in the step after the one that took it past
    // 32 pixels below the room, with the lead, a suicide and its sound.
    size_t gone = landing;
    while (gone < yellow.size() && yellow[gone].present) ++gone;
    ASSERT_LT(gone, yellow.size()) << "never fell out";
    EXPECT_GT(yellow[gone - 1].y, kLost);
    EXPECT_LE(yellow[gone - 2].y, kLost);
    EXPECT_GT(yellow[gone - 1].x, 330) << "through the gap";
    EXPECT_EQ(leader[gone - 1], 1);
    EXPECT_EQ(leader[gone], 2);
    EXPECT_EQ(suicides[gone - 1], 0);
    EXPECT_EQ(suicides[gone], 1);
    EXPECT_EQ(Count(run.log, "playSoundAtLoopEffect " + Number(snd::sndDie)), 1);
    EXPECT_TRUE(orange.back().present);
}

}  // namespace

namespace {

// What gorvath-sim prints for the scenario: a line per step. A window gets
// a display of its own, so that no other test's window takes its focus
// (which pauses the match).
std::string Simulate(const std::string& scenario, bool window) {
    std::string program = BinaryDir() + "/bin/gorvath-sim ";
    if (window) program = "xvfb-run -a -s '-screen 0 1280x1024x24' " + program + "--window ";
    std::string command = program + scenario + " 2>/dev/null", out;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    EXPECT_EQ(pclose(pipe), 0) << command;
    return out;
}

// In a window the program prints the same steps and hashes.
TEST(FencerStepScenario, AWindowChangesNoHash) {
    const std::string scenario = FixturesDir() + "/sim/fencer-step.json";
    std::string plain = Simulate(scenario, false), windowed = Simulate(scenario, true);
    EXPECT_EQ(std::count(plain.begin(), plain.end(), '\n'), 520);
    EXPECT_EQ(plain, windowed);
}

}  // namespace
