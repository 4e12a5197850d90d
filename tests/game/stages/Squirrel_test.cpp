// The squirrel: its speeds stay within bounds, it hops no higher than
// 2.25 a step, wraps around the room, turns at walls, picks targets away
// from the room's ends, and freezes with a paused game.
#include <gtest/gtest.h>

#include <cmath>

#include "Object/Event.h"
#include "Object/Instance_Class.h"
#include "game/GameRun.h"
#include "game/Level.h"
#include "match/GeneralUtilities.h"

namespace squirrel_test {

using gametest::Builtin;
using namespace ksl;

// A squirrel on the playground's floor, with another standing on a box
// against a wall, runs for a while: its speeds never leave their bounds
// and a hop never goes above 2.25 up.
TEST(Squirrel, StaysWithinItsSpeedsAndHops) {
    double maxH = 0, minV = 0, hops = 0, moved = 0;
    double startX = -1;
    gametest::Run run = gametest::RunGame(
        gametest::Playground(1500, {gametest::Floor(150), gametest::Put("Squirrel", 200, 150)}), {},
        [&](const sim::SimStep& s) {
            CInstance* sq = gametest::First(obj::Squirrel);
            if (s.step == 0) startX = Real(sq, kslVar_x);
            const double v = Real(sq, kslVar_vspd);
            if (Real(sq, kslVar_onGround) < 0.5 && v < 0 && !(minV < 0)) ++hops;
            maxH = std::max(maxH, std::fabs(Real(sq, kslVar_hspd)));
            minV = std::min(minV, v);
            moved = std::max(moved, std::fabs(Real(sq, kslVar_x) - startX));
            EXPECT_GE(Real(sq, kslVar_x), 0) << s.step;
            EXPECT_LE(Real(sq, kslVar_x), 400) << s.step;
        });
    ASSERT_EQ(run.code, 0) << run.error;
    EXPECT_LE(maxH, 1);
    EXPECT_GT(maxH, 0.3) << "it runs";
    EXPECT_GE(minV, -2.25);
    EXPECT_LT(minV, 0) << "it hops";
    EXPECT_GT(moved, 20);
}

// Near its target it picks a new one between 200 and room_width - 200, in
// the end step; a wall sends it toward anywhere from a standstill; out of
// the room it comes back on the other side; paused, it freezes whole.
TEST(Squirrel, TargetsWallsWrapAndPause) {
    gametest::Run run = gametest::RunGame(
        gametest::Playground(3, {gametest::Floor(150), gametest::Put("Squirrel", 200, 150)}), {},
        [&](const sim::SimStep& s) {
            if (s.step != 1) return;
            CInstance* sq = gametest::First(obj::Squirrel);
            CInstance* self = gametest::System();
            const double width = Real(self, kslVar_room_width);
            for (int i = 0; i < 50; ++i) {
                Set(sq, kslVar_targetX, Real(sq, kslVar_x) + 10);
                Event_Perform(sq, sq, EVENT_STEP, 2);
                const double target = Real(sq, kslVar_targetX);
                EXPECT_GE(target, 200) << i;
                EXPECT_LE(target, width - 200) << i;
            }
            Set(sq, kslVar_hspd, 0.8);
            Event_Perform(sq, sq, EVENT_OTHER, OTHER_USER0);
            EXPECT_EQ(Real(sq, kslVar_hspd), 0) << "a wall stops it";
            const double t = Real(sq, kslVar_targetX);
            EXPECT_TRUE(t >= 0 && t < width) << t;

            Set(sq, kslVar_x, width + 5);
            Event_Perform(sq, sq, EVENT_OTHER, OTHER_OUTSIDE_ROOM);
            EXPECT_LT(Real(sq, kslVar_x), width / 2) << "back on the left";

            Set(sq, kslVar_x, 200);
            Set(sq, kslVar_hspd, 0.5);
            Set(sq, kslVar_image_speed, 0.2);
            make(self, self, obj::PauseController);
            Event_Perform(sq, sq, EVENT_STEP, 1);
            Event_Perform(sq, sq, EVENT_STEP, 2);
            EXPECT_EQ(Real(sq, kslVar_x), 200);
            EXPECT_EQ(Real(sq, kslVar_hspd), 0.5);
            EXPECT_EQ(Real(sq, kslVar_image_speed), 0) << "its legs stop too";
            killEvery(self, self, obj::PauseController);
        });
    ASSERT_EQ(run.code, 0) << run.error;
}

// In the air it neither runs nor sits down: it falls 0.12 a step, damped
// and held to 2.5; its jump frame follows vspd.
TEST(Squirrel, FallsInTheAir) {
    gametest::Run run = gametest::RunGame(gametest::Playground(3, {gametest::Put("Squirrel", 200, 20)}), {},
                                          [&](const sim::SimStep& s) {
                                              if (s.step != 1) return;
                                              CInstance* sq = gametest::First(obj::Squirrel);
                                              Set(sq, kslVar_onGround, 0);
                                              Set(sq, kslVar_hspd, 0);
                                              Set(sq, kslVar_vspd, 0);
                                              Set(sq, kslVar_targetX, 390);
                                              Event_Perform(sq, sq, EVENT_STEP, 2);
                                              EXPECT_EQ(Real(sq, kslVar_hspd), 0);
                                              EXPECT_NEAR(Real(sq, kslVar_vspd), 0.12 * 0.99, 1e-9);
                                              EXPECT_EQ(Real(sq, kslVar_sprite_index), spr::sprSquirrelJump);
                                              Set(sq, kslVar_vspd, 2.5);
                                              Set(sq, kslVar_onGround, 0);
                                              Event_Perform(sq, sq, EVENT_STEP, 2);
                                              EXPECT_EQ(Real(sq, kslVar_vspd), 2.5);
                                          });
    ASSERT_EQ(run.code, 0) << run.error;
}

}  // namespace squirrel_test
