// The fencer's step in the match frame: the entrance, the hit box and sword
// following the body, crushers, the wall check, doors, logs, clouds and the
// two achievements.
#include <gtest/gtest.h>

#include <functional>

#include "fencer/FencerStatesAndStances.h"
#include "game/Level.h"

namespace {

using namespace gametest;
using namespace ksl;

constexpr double kWarpIn = 79;

// A piece that other objects measure against: the block's sprite scaled
// to w by h.
std::string Solid(const char* object, double x, double y, double w, double h, const std::string& more = "") {
    return Piece(object, x, y, w, h, "\"sprite_index\": " + Number(spr::sBlock) + (more.empty() ? "" : ", " + more));
}

struct Stepped {
    gametest::Run run;
    std::vector<std::string> console;
};

// One match frame with the yellow fencer; `setup` runs before it on the
// fencer, `check` after it.
Stepped StepOnce(std::vector<std::string> level, const std::string& yellow, std::function<void(CInstance*)> setup,
                 std::function<void(CInstance*)> check, const std::string& system = "{}") {
    level.push_back(Put("YellowPlayer", 100, 160, yellow));
    Stepped out;
    ConsoleLines console;
    out.run = RunGame(
        Playground(1, level, system), [&] { setup(First(obj::YellowPlayer)); },
        [&](const sim::SimStep&) { check(First(obj::YellowPlayer)); });
    EXPECT_EQ(out.run.code, 0) << out.run.error;
    out.console = ConsoleLines::Lines();
    return out;
}

// A fresh fencer asks for `run` in its 180th step and enters it at once:
// its run, with no direction held, asks to stop in that same step. (Before
// that, standing inside the view on the floor, its entrance has ended: it
// asks for its stance.)
TEST(ManStep, TheEntranceEndsInItsLastStep) {
    for (double left : {1.0, 2.0}) {
        StepOnce({Floor(160)}, "\"timeEnteringScreen\": " + Number(left), [](CInstance*) {},
                 [&](CInstance* man) {
                     EXPECT_EQ(Real(man, kslVar_state), left == 1 ? st::run : st::enteringScreen) << left;
                     EXPECT_EQ(Real(man, kslVar_nextState), st::unarmedStance) << left;
                     EXPECT_EQ(Real(man, kslVar_timeEnteringScreen), left - 1);
                 });
    }
}

// Standing up from a crouch inside the floor lifts the fencer a pixel a
// round (from its whole pixel) until the standing mask is free, at most 30
// rounds; a crouching fencer keeps the low mask.
TEST(ManStep, StandingUpLiftsOutOfTheFloor) {
    struct Case {
        double state, y, top, after, mask;
    } const cases[] = {
        {st::run, 165.5, 160, 160, spr::sManMask},
        {st::run, 150, 0, 120, spr::sManMask},
        {st::crawl, 165.5, 160, 165.5, spr::sManMaskDucking},
    };
    for (const Case& c : cases) {
        StepOnce({Piece("Block", 0, c.top, 400, 200 - c.top)}, "\"state\": " + Number(c.state),
                 [&](CInstance* man) {
                     Set(man, kslVar_y, c.y);
                     Set(man, kslVar_mask_index, spr::sManMaskDucking);
                 },
                 [&](CInstance* man) {
                     EXPECT_EQ(Real(man, kslVar_y), c.after) << c.state << " at " << c.y;
                     EXPECT_EQ(Real(man, kslVar_mask_index), c.mask) << c.state << " at " << c.y;
                 });
    }
}

// Hit box and sword follow the body in every state; in 79 the rest waits,
// the wall check's timer too. Running, the wall check then puts the fencer
// out of the block it stands in, after the hit box followed it.
TEST(ManStep, WarpingInSkipsTheChecks) {
    for (double state : {kWarpIn, st::run}) {
        Stepped s = StepOnce(
            {Floor(160), Piece("Block", 95, 150, 10, 10)}, "\"state\": " + Number(state),
            [](CInstance* man) {
                Set(man, kslVar_forceOutTimer, 0);
                Set(man, kslVar_facingXScale, -1);
            },
            [&](CInstance* man) {
                const bool warping = state == kWarpIn;
                CInstance* flesh = Instance_FindById(Int(Real(man, kslVar_flesh)));
                EXPECT_EQ(Real(flesh, kslVar_x), 100);
                EXPECT_EQ(Real(flesh, kslVar_y), 160);
                EXPECT_EQ(Real(man, kslVar_x) == 100, warping) << state;
                double weapon = Real(man, kslVar_weapon);
                EXPECT_EQ(RealOf(weapon, kslVar_image_xscale), -1);
                EXPECT_EQ(Real(man, kslVar_forceOutTimer), warping ? 0 : 1) << state;
                EXPECT_EQ(Real(man, kslVar_nextState), warping ? -1 : st::dropDown) << state;
            });
        EXPECT_EQ(std::count(s.console.begin(), s.console.end(), "force out of the wall!"), state == kWarpIn ? 0 : 1);
    }
}

// The wall check every second step: a timer of 1 only counts down (and the
// run, with no direction held, keeps its own request to stop).
TEST(ManStep, TheWallCheckComesWhenTheTimerPassesZero) {
    for (double timer : {1.0, 0.0}) {
        StepOnce({Floor(160), Piece("Block", 95, 150, 10, 10)}, "\"state\": " + Number(st::run),
                 [&](CInstance* man) { Set(man, kslVar_forceOutTimer, timer); },
                 [&](CInstance* man) {
                     EXPECT_EQ(Real(man, kslVar_forceOutTimer), timer == 1 ? 0 : 1);
                     EXPECT_EQ(Real(man, kslVar_nextState), timer == 1 ? st::unarmedStance : st::dropDown) << timer;
                 });
    }
}

// A fencer at (100, 100) in the air, a crusher over it. Ground under a foot
// point (left x - 2, right x + 1, middle x, two pixels down) makes it
// collapse where it stands; otherwise it is pushed down, at most the head
// height H (13 crouched, 26 standing) under a Smoosher, 26 under a
// SpikeSmoosher. A crawl in the air asks for the fall itself; a collapse
// would replace that request. A Smoosher is a block itself: one that
// covers a foot point is the ground he is pinned against, and one that
// overlaps his mask is ground to the physics, so a crawl there, down not
// held, asks for the stance. Only one narrower than the feet (x 99 and
// 100) pushes him to the limit.
TEST(ManStep, CrushersPushDownOrCollapse) {
    constexpr double kStanding = 12;  // a state nothing of the state machine acts on
    struct Case {
        const char* what;
        const char* crusher;
        double state, top, bottom;  // the crusher's rows
        bool leftGround;
        double y, requested;
        double left = 90, width = 20;  // the crusher's columns
    } const cases[] = {
        {"standing, pushed till the head is free", "Smoosher", kStanding, 0, 75, false, 101, -1},
        {"standing, the crusher over y - 13 only", "Smoosher", kStanding, 80, 90, false, 100, -1},
        {"crouched, the crusher over y - 13", "Smoosher", st::crawl, 80, 90, false, 103, st::unarmedStance},
        {"standing, the crusher over the feet too", "Smoosher", kStanding, 0, 150, false, 100, st::standingCollapse},
        {"crouched, the crusher over the feet too", "Smoosher", st::crawl, 80, 150, false, 100, st::standingCollapse},
        {"standing, a narrow crusher, pushed 26 at most", "Smoosher", kStanding, 0, 150, false, 126, -1, 99, 2},
        {"crouched, a narrow crusher, pushed 13 at most", "Smoosher", st::crawl, 80, 150, false, 113, st::unarmedStance,
         99, 2},
        {"ground under the left foot", "Smoosher", kStanding, 0, 150, true, 100, st::standingCollapse},
        {"spikes ignore the side feet", "SpikeSmoosher", kStanding, 0, 150, true, 126, -1},
        {"spikes, crouched, 26 at most", "SpikeSmoosher", st::crawl, 80, 150, false, 126, st::fallingHeadFirst},
    };
    for (const Case& c : cases) {
        std::vector<std::string> level = {Solid(c.crusher, c.left, c.top, c.width, c.bottom - c.top)};
        if (c.leftGround) level.push_back(Piece("Block", 90, 101, 9, 10));
        StepOnce(level, "\"state\": " + Number(c.state), [](CInstance* man) { Set(man, kslVar_y, 100); },
                 [&](CInstance* man) {
                     EXPECT_EQ(Real(man, kslVar_y), c.y) << c.what;
                     EXPECT_EQ(Real(man, kslVar_nextState), c.requested) << c.what;
                 });
    }
}

// A visible sword whose tip lies in a wall pushes its fencer two pixels
// back from the side it faces, except on stairs.
TEST(ManStep, ASwordTipInAWallPushesBack) {
    for (double state : {st::run, 30.0}) {
        StepOnce({Floor(160), Piece("Block", 107, 100, 93, 59)}, "\"state\": " + Number(state),
                 [](CInstance* man) {
                     double weapon = Real(man, kslVar_weapon);
                     SetOf(weapon, kslVar_type, 2);
                     SetOf(weapon, kslVar_visible, 1);
                 },
                 [&](CInstance* man) { EXPECT_EQ(Real(man, kslVar_x), state == 30 ? 100 : 98) << state; });
    }
}

// A shut door at the fencer's feet stops it unless it rolls.
TEST(ManStep, AShutDoorStopsAllButARoll) {
    for (double state : {st::run, st::slide}) {
        StepOnce({Floor(160), Solid("Doorway", 90, 140, 20, 21)}, "\"state\": " + Number(state),
                 [](CInstance* man) { Set(man, kslVar_hspd, 0.2); },
                 [&](CInstance* man) {
                     // A slide keeps its speed less its own friction (0.03).
                     EXPECT_NEAR(Real(man, kslVar_hspd), state == st::slide ? 0.17 : 0, 1e-12) << state;
                 });
    }
}

// The log queries run only while a computer player is in the room.
TEST(ManStep, LogsOnlyWithABrain) {
    for (bool brain : {false, true}) {
        std::vector<std::string> level = {Floor(160)};
        if (brain) level.push_back(Put("Brain", 0, 0, "\"playerIndex\": 2"));
        StepOnce(level, "\"state\": " + Number(st::run), [](CInstance* man) {
            Set(man, kslVar_onLog, 7);
            Set(man, kslVar_inLog, 7);
        }, [&](CInstance* man) {
            EXPECT_EQ(Real(man, kslVar_onLog), brain ? 0 : 7);
            EXPECT_EQ(Real(man, kslVar_inLog), brain ? 0 : 7);
        });
    }
}

// On the clouds' level a cloud under either side of the feet is touched.
TEST(ManStep, CloudsAreTouchedOnTheirLevel) {
    struct Case {
        double level, cloudX;
        bool touched;
    } const cases[] = {{22, 80, true}, {22, 102, true}, {22, 103, false}, {20, 80, false}};
    for (const Case& c : cases) {
        StepOnce({Floor(160), Solid("NewCloudBlock", c.cloudX, 160, 20, 4, "\"touched\": 0")},
                 "\"state\": " + Number(st::run), [](CInstance*) {},
                 [&](CInstance*) { EXPECT_EQ(RealOf(obj::NewCloudBlock, kslVar_touched), c.touched) << c.cloudX; },
                 "{\"level\": " + Number(c.level) + "}");
    }
}

// "prometheus" is lost by player 1 past x 64 without up, and earned at the
// far edge with the right of way; online only by the machine that plays it.
// The feat is armed as in the room where player 1 may earn it.
TEST(ManStep, Prometheus) {
    struct Case {
        double x;
        bool up;
        double leader, flow, server;
        double kept;
        int achieved;
    } const cases[] = {
        {64, false, 0, 4, 0, 1, 0},       {64.5, false, 0, 4, 0, 0, 0}, {64.5, true, 0, 4, 0, 1, 0},
        {340, true, 1, 4, 0, 1, 1},       {336, true, 1, 4, 0, 1, 0},   {340, true, 2, 4, 0, 1, 0},
        {340, true, 1, 790474, 1, 1, 1}, {340, true, 1, 790474, 0, 1, 0},
    };
    for (const Case& c : cases) {
        double kept = -1;
        Stepped s = StepOnce(
            {Floor(160)}, "\"state\": " + Number(st::run),
            [&](CInstance* man) {
                Set(man, kslVar_x, c.x);
                Set(First(obj::Match), kslVar_leadingPlayerIndex, c.leader);
                Set(First(obj::Match), kslVar_prometheus, 1, At(1));
                Buttons buttons = {0, 0, c.up ? 1.0 : 0.0, 0, 0, 0};
                SetButtons(1, buttons, buttons, SystemVar(kslVar_frame) + 1);
            },
            [&](CInstance*) { kept = Of(obj::Match, kslVar_prometheus, At(1)).Real(); },
            "{\"flow\": " + Number(c.flow) + ", \"server\": " + Number(c.server) + "}");
        std::string what = "x " + Number(c.x) + " leader " + Number(c.leader) + " flow " + Number(c.flow);
        EXPECT_EQ(kept, c.kept) << what;
        EXPECT_EQ(std::count(s.console.begin(), s.console.end(), "prometheus achieved"), c.achieved) << what;
        EXPECT_EQ(std::count(s.console.begin(), s.console.end(), "prometheus lost"), c.kept ? 0 : 1) << what;
    }
}

// "memories": more than 300 steps lying stabbed, counted in the flows
// where that fencer is the local player's. The counter is read after the
// state's behaviour has counted the step.
TEST(ManStep, Memories) {
    struct Case {
        double counter, flow, server, player;
        int achieved;
    } const cases[] = {
        {300, 4, 0, 1, 0}, {301, 4, 0, 1, 1},      {301, 2, 0, 1, 0},      {301, 2, 0, 2, 1},
        {301, 1, 0, 1, 0}, {301, 790474, 1, 2, 1}, {301, 790474, 1, 1, 0}, {301, 790474, 0, 1, 1},
    };
    for (const Case& c : cases) {
        std::vector<std::string> level = {Floor(160), Put(c.player == 1 ? "YellowPlayer" : "OrangePlayer", 200, 160,
                                                          "\"state\": " + Number(st::stabbedStanding))};
        ConsoleLines console;
        gametest::Run run = RunGame(
            Playground(1, level, "{\"flow\": " + Number(c.flow) + ", \"server\": " + Number(c.server) + "}"),
            [&] { Set(First(obj::Man), kslVar_stateCounter, c.counter - 1); });
        EXPECT_EQ(run.code, 0) << run.error;
        EXPECT_EQ(console.Count("memories achieved"), c.achieved)
            << c.counter << " in flow " << c.flow << " server " << c.server << " player " << c.player;
    }
}

}  // namespace
