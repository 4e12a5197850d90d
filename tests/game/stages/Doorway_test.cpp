// The swinging door, its step (the match frame's user event 2) and its
// touches (its collision events) run one by one in rPlayground: which way a
// touch opens it and when it snaps, the swing frame by frame, the wait,
// what holds it open, and a shut state restored from outside.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Object/Event.h"
#include "Object/Instance_Class.h"
#include "Room/Room_Class.h"
#include "Room/Room_Main.h"
#include "game/GameRun.h"
#include "game/Level.h"
#include "game/stages/Placed.h"

namespace {

using gametest::Builtin;
using gametest::InGame;
using gametest::Placed;
using gametest::Gone;
using namespace ksl;

constexpr double kDoorX = 200, kDoorY = 160;

// An instance of the object with nothing run on it: a stand-in toucher
// that is only its place and its visibility.
CInstance* Bare(int32_t object, double x, double visible = 1) {
    CInstance* inst = RunningRoom->CreateInstance(static_cast<float>(x), static_cast<float>(kDoorY), object);
    Set(inst, kslVar_visible, visible);
    return inst;
}

// Out of the way without its Destroy or Clean Up events, which a bare
// instance is not ready for: deactivated, it is neither touched nor near.

// The door's step, as the match frame runs it.
void Step(CInstance* door) { Event_Perform(door, door, EVENT_OTHER, 12); }

void Touch(CInstance* door, CInstance* toucher) {
    if (toucher->object_index == obj::Man) ksl_Object_Doorway_Collision_6(door, toucher);
    if (toucher->object_index == obj::HeldWeapon) ksl_Object_Doorway_Collision_7(door, toucher);
    if (toucher->object_index == obj::FlyingWeapon) ksl_Object_Doorway_Collision_9(door, toucher);
}

// The snaps asked for since this was made, as the sound effect script
// notes them.
struct Snaps {
    size_t from = g_StandInLog->size();
    int Count() const {
        const std::string snap = "playSoundAtLoopEffect " + gametest::Number(snd::sndSnap);
        const auto begin = g_StandInLog->begin() + static_cast<std::ptrdiff_t>(from);
        return static_cast<int>(std::count(begin, g_StandInLog->end(), snap));
    }
};

// Who touches a shut door decides the way it opens; a hidden sword leaves
// it shut and silent.
TEST(Doorway, ATouchOpensAShutDoorAwayFromTheToucher) {
    struct Case {
        const char* what;
        int32_t object;
        double x, visible, opening;
        int snaps;
    } const cases[] = {
        {"fencer from the left", obj::Man, kDoorX - 5, 1, 1, 1},
        {"fencer at the door's x", obj::Man, kDoorX, 1, 0, 1},
        {"fencer from the right", obj::Man, kDoorX + 5, 1, 0, 1},
        {"held sword from the left", obj::HeldWeapon, kDoorX - 5, 1, 1, 1},
        {"thrown sword from the right", obj::FlyingWeapon, kDoorX + 5, 1, 0, 1},
        {"hidden held sword", obj::HeldWeapon, kDoorX - 5, 0, 3, 0},
        {"hidden thrown sword", obj::FlyingWeapon, kDoorX - 5, 0, 3, 0},
    };
    InGame("rPlayground", [&](CInstance*) {
        for (const Case& c : cases) {
            Snaps snaps;
            CInstance* door = Placed(obj::Doorway, kDoorX, kDoorY);
            EXPECT_EQ(Real(door, kslVar_frame), 6) << c.what;
            CInstance* toucher = Bare(c.object, c.x, c.visible);
            Touch(door, toucher);
            EXPECT_EQ(Real(door, kslVar_opening), c.opening) << c.what;
            EXPECT_EQ(snaps.Count(), c.snaps) << c.what;
            Gone(toucher);
            Gone(door);
        }
    });
}

// Touched from the left, with nobody near afterwards: the door swings 0.6
// a step (the fifth step shows frame 9, the tenth 12), waits 3, 2, 1, 0,
// swings back 0.45 a step and shuts with a snap on the fourteenth closing
// step; the next puts it exactly at 6. A touch while it waits restarts
// the wait; one while it closes does not turn it back.
TEST(Doorway, SwingsOpenWaitsAndShutsWithASnap) {
    InGame("rPlayground", [&](CInstance*) {
        Snaps snaps;
        CInstance* door = Placed(obj::Doorway, kDoorX, kDoorY);
        CInstance* sword = Bare(obj::FlyingWeapon, kDoorX - 5);
        Touch(door, sword);
        ASSERT_EQ(snaps.Count(), 1);
        std::vector<double> shown, timers, states;
        auto step = [&] {
            Step(door);
            shown.push_back(static_cast<int>(door->image_index));
            timers.push_back(Real(door, kslVar_timer));
            states.push_back(Real(door, kslVar_opening));
        };
        for (int i = 0; i < 10; ++i) step();
        EXPECT_EQ(shown[4], 9);
        EXPECT_EQ(shown[9], 12);
        EXPECT_EQ(timers[9], 2) << "the tenth step is the first of the wait";
        step(), step();
        EXPECT_EQ(timers.back(), 0);
        Touch(door, sword);  // restarts the wait
        EXPECT_EQ(Real(door, kslVar_timer), 3);
        for (int i = 0; i < 3; ++i) step();
        EXPECT_EQ((std::vector<double>(timers.end() - 3, timers.end())), (std::vector<double>{2, 1, 0}));
        EXPECT_EQ(states.back(), 1);
        step();  // the wait is over: it starts closing
        EXPECT_EQ(states.back(), -1);
        EXPECT_EQ(shown.back(), 12);
        const size_t closingFrom = states.size();
        Touch(door, sword);
        while (states.back() != 3 && states.size() < closingFrom + 30) step();
        EXPECT_EQ(states.size() - closingFrom, 14u) << "it shuts on the fourteenth closing step";
        EXPECT_EQ(snaps.Count(), 2);
        EXPECT_NE(Real(door, kslVar_frame), 6);
        step();
        EXPECT_EQ(Real(door, kslVar_frame), 6);
        EXPECT_EQ(shown.back(), 6);
        for (double frame : shown) {
            EXPECT_GE(frame, 0);
            EXPECT_LE(frame, 12);
        }
        // Shut again, the next touch opens it with a new snap.
        Touch(door, sword);
        EXPECT_EQ(Real(door, kslVar_opening), 1);
        EXPECT_EQ(snaps.Count(), 3);
        Gone(sword);
        Gone(door);
    });
}

// After its wait an open door closes unless the nearest fencer stands
// within 16 pixels of it, or the nearest held sword is visible and within
// 21: only the nearest of each is asked.
TEST(Doorway, TheNearestFencerOrVisibleHeldSwordHoldsItOpen) {
    struct Held {
        int32_t object;
        double dx, visible;
    };
    struct Case {
        const char* what;
        std::vector<Held> near;
        bool held;
    } const cases[] = {
        {"fencer at 15", {{obj::Man, 15, 1}}, true},
        {"fencer at -15", {{obj::Man, -15, 1}}, true},
        {"fencer at 16", {{obj::Man, 16, 1}}, false},
        {"held sword at 20", {{obj::HeldWeapon, 20, 1}}, true},
        {"held sword at 21", {{obj::HeldWeapon, 21, 1}}, false},
        {"hidden nearest held sword, a visible one at 20", {{obj::HeldWeapon, 2, 0}, {obj::HeldWeapon, 20, 1}}, false},
        {"thrown sword at 0", {{obj::FlyingWeapon, 0, 1}}, false},
    };
    InGame("rPlayground", [&](CInstance*) {
        for (const Case& c : cases) {
            CInstance* door = Placed(obj::Doorway, kDoorX, kDoorY);
            Set(door, kslVar_opening, 1);
            std::vector<CInstance*> near;
            for (const Held& h : c.near) near.push_back(Bare(h.object, kDoorX + h.dx, h.visible));
            // Ten steps to open, four of the wait, fourteen to shut and one
            // to the shut frame: 29, when nothing holds it.
            for (int i = 0; i < 40; ++i) Step(door);
            EXPECT_EQ(Real(door, kslVar_opening), c.held ? 1 : 3) << c.what;
            EXPECT_EQ(static_cast<int>(door->image_index), c.held ? 12 : 6) << c.what;
            for (CInstance* inst : near) Gone(inst);
            Gone(door);
        }
    });
}

// In the match frame a kick at its impact frame opens a shut door beyond
// the fencer's body, away from him; the same kick past that frame, or the
// fencer standing, does not. (The match frame runs twice a step here: a
// kick at frame 2 reaches its impact frame in the first.)
TEST(Doorway, AKickOpensAShutDoorAwayFromTheKicker) {
    struct Case {
        const char* what;
        double state, frame, facing, doorDx, opening;
    } const cases[] = {
        {"kicking right", 45, 2, 1, 20, 1},
        {"kicking left", 45, 2, -1, -20, 0},
        {"past the impact", 45, 4, 1, 20, 3},
        {"standing", 23, 2, 1, 20, 3},
    };
    for (const Case& c : cases) {
        const std::string fencer = gametest::Put(
            "YellowPlayer", 100, 160,
            "\"state\": " + gametest::Number(c.state) + ", \"frame\": " + gametest::Number(c.frame) +
                ", \"facingXScale\": " +
                gametest::Number(c.facing) + ", \"image_xscale\": " + gametest::Number(c.facing));
        double opening = -1;
        gametest::Run run = gametest::RunGame(
            gametest::Playground(1, {gametest::Floor(160), gametest::Put("Match", 0, 0), fencer,
                                     gametest::Put("Doorway", 100 + c.doorDx, 160)}),
            {}, [&](const sim::SimStep&) { opening = RealOf(obj::Doorway, kslVar_opening); });
        ASSERT_EQ(run.code, 0) << c.what << ": " << run.error;
        EXPECT_EQ(opening, c.opening) << c.what;
    }
}

// The game data's masks of sDoorway, read through the engine's precise
// point test: a bar over the full height at the door's edge, wider at the
// hinges (rows 4-9 and 22-27) when the door stands far open.
TEST(Doorway, EachFrameTouchesOnlyAtItsEdge) {
    InGame("rPlayground", [&](CInstance*) {
        CInstance* door = Placed(obj::Doorway, kDoorX, kDoorY);
        const double left = kDoorX - 16, top = kDoorY - 32;  // the frame's corner
        for (int f = 0; f < 13; ++f) {
            Set(door, kslVar_image_single, f);
            for (int y = 0; y < 32; ++y) {
                const bool hinge = (y >= 4 && y <= 9) || (y >= 22 && y <= 27);
                int first = f <= 6 ? 14 : 15;
                int last = f <= 2 ? (hinge ? 16 : 15) : f <= 5 ? 16 : f == 6 ? 17 : 18;
                if (f >= 10 && !hinge) first = 16;
                for (int x = 12; x <= 20; ++x) {
                    const double hit =
                        Builtin("collision_point", left + x, top + y, obj::Doorway, 1, 0).Real();
                    EXPECT_EQ(hit == door->id, x >= first && x <= last) << "frame " << f << " at " << x << "," << y;
                }
            }
        }
        Gone(door);
    });
}

// A door whose state is put back from outside: any swing with `opening` 3
// snaps to the shut frame at the next step.
TEST(Doorway, AShutStateSnapsBackToTheShutFrame) {
    InGame("rPlayground", [&](CInstance*) {
        for (double frame : {0.0, 4.2, 12.0}) {
            CInstance* door = Placed(obj::Doorway, kDoorX, kDoorY);
            Set(door, kslVar_frame, frame);
            Set(door, kslVar_opening, 3);
            Step(door);
            EXPECT_EQ(Real(door, kslVar_frame), 6) << frame;
            EXPECT_EQ(static_cast<int>(door->image_index), 6) << frame;
            Gone(door);
        }
    });
}

}  // namespace
