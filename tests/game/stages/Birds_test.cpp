// The castle's birds in rPlayground: frozen while the game is paused (their
// perch alarm still re-arming), the take-off, the wrap at the room's sides
// only, and a door turning a bird back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Object/Event.h"
#include "Object/Instance_Class.h"
#include "game/GameRun.h"
#include "game/Level.h"
#include "game/stages/Placed.h"
#include "match/GeneralUtilities.h"

namespace {

using gametest::First;
using gametest::Floor;
using gametest::Playground;
using gametest::Put;
using gametest::RunGame;
using namespace ksl;

constexpr double kRoomWidth = 400;  // rPlayground

// Paused from step 5: the bird keeps its place and its picture; its alarm
// fires and re-arms, but picks no new goal (its altitude stays).
TEST(Birds, APauseFreezesThemWhileTheirAlarmReArms) {
    struct Seen {
        double x, y, sprite, altitude;
    };
    std::vector<Seen> seen;
    double rearmed = 0;
    gametest::Run run = RunGame(Playground(30, {Put("Bird", 200, 60)}), {}, [&](const sim::SimStep& s) {
        CInstance* bird = First(obj::Bird);
        if (s.step == 5) {
            make(bird, bird, obj::PauseController);
            Set(bird, kslVar_alarm, 2, At(0));
        }
        if (s.step == 9) rearmed = Get(bird, kslVar_alarm, At(0)).Real();
        if (s.step >= 5) {
            seen.push_back({Real(bird, kslVar_x), Real(bird, kslVar_y), Real(bird, kslVar_sprite_index),
                            Real(bird, kslVar_idealAltitude)});
        }
    });
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_FALSE(seen.empty());
    for (const Seen& s : seen) {
        EXPECT_EQ(s.x, seen[0].x);
        EXPECT_EQ(s.y, seen[0].y);
        EXPECT_EQ(s.sprite, seen[0].sprite);
        EXPECT_EQ(s.altitude, seen[0].altitude) << "a paused alarm picked a goal";
    }
    EXPECT_GE(rearmed, 116) << "the alarm re-arms for 120 to 600 steps";
}

// Standing on the floor it slows and shows sprBirdStand; the step of its
// take-off leaves it flying at vspd -1 (-2, slowed and clamped).
TEST(Birds, ATakeOffLeavesItRisingAtTheLimit) {
    bool onGround = false;
    int takeOffs = 0;
    double previousFlying = 0;
    gametest::Run run =
        RunGame(Playground(600, {Floor(160), Put("Bird", 200, 150)}), {}, [&](const sim::SimStep&) {
            CInstance* bird = First(obj::Bird);
            const double flying = Real(bird, kslVar_flying);
            if (Is(bird, kslVar_onGround) && flying == 0) {
                onGround = true;
                EXPECT_EQ(Real(bird, kslVar_sprite_index), spr::sprBirdStand);
            }
            if (previousFlying == 0 && flying == 1) {
                ++takeOffs;
                EXPECT_EQ(Real(bird, kslVar_vspd), -1);
            }
            previousFlying = flying;
        });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_TRUE(onGround) << "it never landed";
    EXPECT_GT(takeOffs, 0) << "it never took off (2 percent a step on the ground)";
}

// Outside the room a bird that left by a side comes in at the other; one
// that left by the top stays out.
TEST(Birds, TheyWrapAtTheSidesOnly) {
    struct Case {
        const char* what;
        double x, y, hspd, wantX, wantY;
    } const cases[] = {
        {"out at the left", -3, 60, -0.5, kRoomWidth - 3 + 8, 60},
        {"out at the right", kRoomWidth + 1, 60, 0.5, 1 - 8, 60},
        {"out at the top", 100, -20, 0.5, 100, -20},
    };
    gametest::InGame("rPlayground", [&](CInstance*) {
        for (const Case& c : cases) {
            CInstance* bird = gametest::Placed(obj::Bird, 200, 60);
            Set(bird, kslVar_x, c.x);
            Set(bird, kslVar_y, c.y);
            Set(bird, kslVar_hspd, c.hspd);
            Set(bird, kslVar_image_xscale, c.hspd < 0 ? -1 : 1);
            Event_Perform(bird, bird, EVENT_OTHER, 0);
            EXPECT_EQ(Real(bird, kslVar_x), c.wantX) << c.what;
            EXPECT_EQ(Real(bird, kslVar_y), c.wantY) << c.what;
            gametest::Builtin("instance_destroy", bird->id);
        }
    });
}

// A bird flying right into a door's edge turns back at half its speed
// (then slowed by the air as every step).
TEST(Birds, ADoorTurnsThemBackAtHalfSpeed) {
    double before = 0, after = 0;
    gametest::Run run = RunGame(Playground(20, {Put("Doorway", 220, 100), Put("Bird", 210, 80)}), [] {
        CInstance* bird = First(obj::Bird);
        Set(bird, kslVar_hspd, 1);
        Set(bird, kslVar_vspd, 0);
        Set(bird, kslVar_flying, 0);  // falling: no wing beats to change its speed
        Set(bird, kslVar_alarm, 1000, At(0));
    }, [&](const sim::SimStep&) {
        const double hspd = RealOf(obj::Bird, kslVar_hspd);
        if (after == 0 && hspd < 0) after = hspd;
        if (after == 0) before = hspd;
    });
    ASSERT_EQ(run.code, 0) << run.error;
    ASSERT_LT(after, 0) << "the door did not turn it";
    EXPECT_NEAR(after, -0.5 * before * 0.998, 1e-9);
    EXPECT_LT(RealOf(obj::Bird, kslVar_x), 216) << "it stays on its side of the door";
}

}  // namespace
