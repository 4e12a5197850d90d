// The fencer's step in a whole match: tests/fixtures/sim/fencer-step.json.
// Both players hold right. Player 1 enters along an upper floor, drops off
// its end onto a lower floor and gets up there; player 2, stuck entering at
// the lower floor's end, runs into the gap at the room's right and out of
// the room.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "fencer/FencerStatesAndStances.h"
#include "game/Level.h"
#include "support/OwnDisplay.h"
#include "support/WindowChoice.h"

namespace {

using namespace gametest;
using namespace ksl;

constexpr double kUpperFloor = 120, kLowerFloor = 160, kLost = 200 + 32;  // rPlayground is 200 high

struct StepSeen {
    bool present = false;
    double state = 0, x = 0, y = 0, hspd = 0, vspd = 0;
};

StepSeen StepLook(int32_t object) {
    StepSeen seen;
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
    std::vector<StepSeen> yellow, orange;
    std::vector<double> leader, suicides;
    gametest::Run run = RunGame(
        Fixture("fencer-step.json"), {},
        [&](const sim::SimStep&) {
            yellow.push_back(StepLook(obj::YellowPlayer));
            orange.push_back(StepLook(obj::OrangePlayer));
            leader.push_back(MatchVar(kslVar_leadingPlayerIndex));
            suicides.push_back(Of(obj::MatchStats, kslVar_suicides, At(2)).Real());
        });
    ASSERT_EQ(run.code, 0) << run.error;

    // Yellow's entrance ends at the upper floor's end, the view's centre;
    // orange, at the lower floor's end over the gap, never arrives and
    // runs in its 180th step.
    EXPECT_EQ(yellow[61].state, st::enteringScreen);
    EXPECT_EQ(yellow[61].y, kUpperFloor);
    EXPECT_EQ(yellow[62].state, st::fencing);
    EXPECT_EQ(orange[178].state, st::enteringScreen);
    EXPECT_EQ(orange[179].state, st::run);

    // The drop: the step in which the lower floor stops the fall halves
    // the speed the fencer fell with, less that step's air friction (0.02).
    size_t landing = 1;
    while (landing < yellow.size() && !(yellow[landing - 1].vspd > 0 && yellow[landing].vspd == 0)) ++landing;
    ASSERT_LT(landing, yellow.size()) << "never landed";
    EXPECT_EQ(yellow[landing].y, kLowerFloor);
    EXPECT_GT(yellow[landing].x, 200) << "past the upper floor's end";
    EXPECT_GT(yellow[landing].hspd, 0);
    EXPECT_NEAR(yellow[landing].hspd, (yellow[landing - 1].hspd - 0.02) * 0.5, 1e-12);

    // Out of the room: gone in the step after the one that took it past
    // 32 pixels below the room, the lead passing to the survivor, a suicide and its sound.
    size_t gone = 179;
    while (gone < orange.size() && orange[gone].present) ++gone;
    ASSERT_LT(gone, orange.size()) << "never fell out";
    EXPECT_GT(orange[gone - 1].y, kLost);
    EXPECT_LE(orange[gone - 2].y, kLost);
    EXPECT_GT(orange[gone - 1].x, 330) << "through the gap";
    EXPECT_EQ(leader[gone - 1], 0) << "nobody leads before";
    EXPECT_EQ(leader[gone], 1);
    EXPECT_EQ(suicides[gone - 1], 0);
    EXPECT_EQ(suicides[gone], 1);
    EXPECT_EQ(Count(run.log, "playSoundAtLoopEffect " + Number(snd::sndDie)), 1);
    EXPECT_TRUE(yellow.back().present);
}

}  // namespace

namespace {

// What gorvath-sim prints for the scenario: a line per step. A window gets
// a display of its own, so that no other test's window takes its focus
// (which pauses the match).
std::string Simulate(const std::string& scenario, bool window) {
    std::string program = BinaryDir() + "/bin/gorvath-sim ";
    if (window && WindowGiven()) program = OnPrivateDisplay(program + "--window ");
    std::string command = program + scenario + " 2>/dev/null", out;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    EXPECT_EQ(pclose(pipe), 0) << command;
    return out;
}

// In a window the program prints the same steps and hashes.
TEST(FencerStepScenario, AWindowChangesNoHash) {
    ChecksTheWindow();
    const std::string scenario = FixturesDir() + "/sim/fencer-step.json";
    std::string plain = Simulate(scenario, false), windowed = Simulate(scenario, true);
    EXPECT_EQ(std::count(plain.begin(), plain.end(), '\n'), 300);
    EXPECT_EQ(plain, windowed);
}

}  // namespace

#include "Graphics/Graphics_Surface.h"
#include "fencer/Camera.h"
#include "game/SurfacePixels.h"
#include "support/OwnDisplay.h"

namespace {

// Through a window: once the walker has landed on the lower floor, the view
// centred on it with setCameraCenterX shows its body, drawn in player 1's
// yellow, around the middle of the picture and lying on the floor's line
// (it fell head first).
// The level is the scenario's, with the walker already run off the upper
// floor's end (a short run in the window, on a display of its own).
TEST(FencerStepWindow, TheLandedWalkerIsCentredInTheView) {
    ChecksTheWindow();
    if (!OnOwnDisplay("FencerStepWindow.TheLandedWalkerIsCentredInTheView")) return;
    const std::string level = Playground(40, {Piece("Block", 0, 120, 200, 16), Piece("Block", 200, 160, 130, 16),
                                              Put("YellowPlayer", 206, 120,
                                                  "\"state\": " + Number(st::run) + ", \"hspd\": 1")});
    double centredOn = -1;
    Pixels picture;
    gametest::Run run = RunGame(
        level, {},
        [&](const sim::SimStep&) {
            CInstance* walker = First(obj::YellowPlayer);
            if (!walker) return;
            if (centredOn >= 0) {
                if (picture.width == 0) picture = ReadSurface(g_ApplicationSurface);
                return;
            }
            if (Real(walker, kslVar_y) == kLowerFloor && Real(walker, kslVar_vspd) == 0) {
                centredOn = Real(walker, kslVar_x);
                setCameraCenterX(System(), System(), centredOn);
            }
        },
        {.window = true});
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_GT(centredOn, 200) << "never landed";
    ASSERT_GT(picture.width, 0) << "the picture could not be read";
    const double scale = picture.width / 320.0;  // the camera is 320 by 200
    auto channel = [](uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
    auto yellow = [&](uint32_t c) { return channel(c, 16) > 150 && channel(c, 8) > 150 && channel(c, 0) < 60; };
    std::vector<int> body = picture.Box(yellow);
    ASSERT_GE(body[0], 0) << "no yellow body";
    // The body sprite spans 20 pixels behind the origin to 32 ahead, 48
    // above it; the walker moves on by at most a pixel before the picture.
    const double middle = picture.width / 2.0;
    EXPECT_GE(body[0], middle - 21 * scale) << "centred";
    EXPECT_LE(body[2], middle + 33 * scale) << "centred";
    EXPECT_NEAR(body[3], kLowerFloor * scale, 2 * scale) << "on the lower floor";
    EXPECT_GE(body[1], (kLowerFloor - 49) * scale);
    EXPECT_GT(body[1], (kLowerFloor - 16) * scale) << "fallen over: it ran off head first";
}

}  // namespace
