// The personality's weight on a proposed action: the worked chances, the
// truncation of both numbers, and the run to the goal in the end rooms.
#include <gtest/gtest.h>

#include "ai/PersonalityWeightedActionChoice.h"
#include "game/ai/BrainFixture.h"

namespace {

using namespace aitest;
using namespace ksl::ai;

// Each case's chance is checked from both sides: a draw just below it
// passes and a draw just above it fails (a chance of 100 or more passes
// the highest draw, one of 0 fails the lowest). Every call draws once.
TEST(PersonalityWeight, WorkedChances) {
    struct Case {
        double personality, action, base, chance;
    } const cases[] = {
        {aiCharBrawlOnly, acThrowSword, 0.001, 10},
        {aiCharThrowsALot, acThrowSword, 0.001, 0.01},
        {aiCharTutorialJustThrow, acThrowSword, 0.001, 100000},
        {aiCharRunNLunge, acLunge, 30, 300},
        {aiCharParryMaster, acGuard, 60, 360},
        {aiCharParryMaster, acLunge, 90, 9},
        {aiCharNoDiveKick, acGuard, 100, 50},
        {aiCharNoThrow, acThrowSword, 100, 0},
        {aiCharJumpy, acLunge, 30, 30},                 // a personality without a row
        {aiCharPacifist, acThrowSword, 6, 6},
        {aiCharStaredown, acApproachEdge, 40, 40},      // an action no row lists
        {12, acPause, 85, 85},                          // a value outside the table
        {9.7, 19.9, 30, 300},                           // acts as aiCharRunNLunge and acLunge
        {4.2, 19.9, 100, 0},                            // aiCharNeverLunge
        {aiCharTutorialGetPunched, acRunToGoal, 100, 0},  // in a centre room
    };
    InPlayground([&] {
        CInstance* brain = MakeBrain(1);
        for (const Case& c : cases) {
            Set(brain, kslVar_personality, c.personality);
            auto chance = [&](double lo, double hi) {
                SeedDrawing(lo, hi);
                double taken = 0;
                EXPECT_EQ(DrawsOf([&] { taken = charBasedProbActionDefault(brain, brain, c.action, c.base); }), 1u);
                return taken;
            };
            const std::string what = Number(c.personality) + " " + Number(c.action) + " " + Number(c.base);
            if (c.chance >= 100) {
                EXPECT_EQ(chance(99.99, 100), 1) << what;
            } else if (c.chance <= 0) {
                EXPECT_EQ(chance(0, 0.001), 0) << what;
            } else {
                EXPECT_EQ(chance(c.chance * 0.5, c.chance * 0.999), 1) << what;
                EXPECT_EQ(chance(c.chance * 1.001, c.chance * 2), 0) << what;
            }
        }
    });
}

// In an end room (roomCode 4 or 7) the run to the goal is taken by every
// personality without a draw; elsewhere it goes through the table.
TEST(PersonalityWeight, RunToGoalInTheEndRooms) {
    InPlayground([] {
        CInstance* brain = MakeBrain(2, aiCharTutorialGetPunched);
        for (double code : {4, 7}) {
            SetGlobal(kslVar_roomCode, code);
            EXPECT_EQ(DrawsOf([&] { EXPECT_EQ(charBasedProbActionDefault(brain, brain, acRunToGoal, 50), 1); }), 0u);
        }
        SetGlobal(kslVar_roomCode, 4);
        EXPECT_EQ(DrawsOf([&] { charBasedProbActionDefault(brain, brain, acRunTowardOpponent, 100); }), 1u);
        SetGlobal(kslVar_roomCode, 1);
        EXPECT_EQ(DrawsOf([&] { EXPECT_EQ(charBasedProbActionDefault(brain, brain, acRunToGoal, 100), 0); }), 1u);
    });
}

}  // namespace
