// A running brain's jumps, in the test game's obstacle room (floor top at
// 168): a wall at x 160, a pit from 320 to 400, flat ground from 400 to
// 640 and a log's hollow inside from 760.
#include <gtest/gtest.h>

#include "ai/ObstacleJumping.h"
#include "fencer/FencerStatesAndStances.h"
#include "game/ai/BrainFixture.h"

namespace {

using namespace aitest;

TEST(ObstacleJumping, WallsPitsLogsAndTheAir) {
    struct Case {
        const char* what;
        double x, hspd, state;
        Grid steering;  // the frame's input of the brain's player
        bool logBetween;
        bool jumps;
        Grid after;  // from a grid holding only what `steering` holds
    } const cases[] = {
        {"standing still", 500, 0, st::fencing, {0, 1, 0, 0, 0, 0}, false, false, {0, 1, 0, 0, 0, 0}},
        {"a wall 64 ahead", 100, 3, st::run, {0, 1, 0, 0, 0, 0}, false, true, {0, 1, 0, 0, 1, 0}},
        {"flat ground ahead", 500, 3, st::run, {0, 1, 0, 0, 1, 0}, false, false, {0, 1, 0, 0, 0, 0}},
        {"a pit 20 ahead", 300, 3, st::run, {0, 1, 0, 0, 0, 0}, false, true, {0, 1, 0, 0, 1, 0}},
        {"sliding toward the pit", 300, 3, st::slide, {0, 0, 0, 1, 0, 0}, false, false, {0, 0, 0, 1, 0, 0}},
        {"in the air moving left", 500, -2, st::jumpUp, {0, 1, 0, 0, 0, 0}, false, true, {1, 0, 0, 0, 1, 0}},
        {"a log's inside 64 ahead", 700, 3, st::run, {0, 1, 0, 0, 0, 0}, true, true, {0, 1, 0, 0, 1, 0}},
        {"the same log, not between", 700, 3, st::run, {0, 1, 0, 0, 0, 0}, false, false, {0, 1, 0, 0, 0, 0}},
    };
    InRoom("rObstacleCourse", [&] {
        for (const Case& c : cases) {
            Clear();
            CInstance* brain = MakeBrain(1);
            CInstance* me = MakeFencer(1, c.x, 168);
            CInstance* enemy = MakeFencer(2, 900, 168);
            Set(me, kslVar_hspd, c.hspd);
            Set(me, kslVar_state, c.state);
            Set(enemy, kslVar_onLog, c.logBetween ? 1 : 0);
            Set(me, kslVar_onLog, 0);
            Set(me, kslVar_inLog, 0);
            SetButtons(1, {c.steering[0], c.steering[1], c.steering[2], c.steering[3], c.steering[4], c.steering[5]});
            Hold(brain, c.steering);
            EXPECT_EQ(aiPlayerJumpOverObstaclesAndGaps(brain, brain, Id(me)), c.jumps) << c.what;
            EXPECT_EQ(Held(brain), c.after) << c.what;
        }
    }, true);
}

}  // namespace
