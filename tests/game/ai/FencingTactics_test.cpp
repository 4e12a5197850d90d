// The fencing tactics: the step rhythm, the stance, the guard, looking for
// an opening and the random melee action.
#include <gtest/gtest.h>

#include <set>

#include "ai/FencingTactics.h"
#include "fencer/FencerStatesAndStances.h"
#include "game/ai/BrainFixture.h"

namespace {

using namespace aitest;
using namespace ksl::ai;

// With beat 10 a decision is drawn on steps 0, 5, 10 ... of the state only.
// Once it passes (a low draw), 20 pixels apart the brain ends holding
// forward against a bare-handed enemy and back against an armed one; 24 and
// 64 pixels choose either way with one more draw.
TEST(FencingTactics, Footwork) {
    InPlayground([] {
        CInstance* brain = MakeBrain(1);
        CInstance* me = MakeFencer(1, 100, 150);
        CInstance* enemy = MakeFencer(2, 120, 150, 1);
        Set(brain, kslVar_opponent, Id(enemy));
        Set(brain, kslVar_beat, 10);
        Set(brain, kslVar_opponentDist, 20);
        for (double counter = 0; counter < 16; ++counter) {
            Set(brain, kslVar_stateCounter, counter);
            const bool beat = static_cast<int>(counter) % 5 == 0;
            EXPECT_EQ(DrawsOf([&] { footwork(brain, brain); }), beat ? 1u : 0u) << counter;
        }
        Set(brain, kslVar_stateCounter, 0);
        Set(me, kslVar_facingXScale, 1);
        for (double type : {1, 2}) {
            SetOf(Real(enemy, kslVar_weapon), kslVar_type, type);
            Hold(brain, {0, 0, 0, 0, 0, 0});
            SeedDrawing(0, 60);
            EXPECT_TRUE(footwork(brain, brain));
            EXPECT_EQ(Held(brain), type == 1 ? (Grid{0, 1, 0, 0, 0, 0}) : (Grid{1, 0, 0, 0, 0, 0})) << type;
        }
        SeedDrawing(80, 100);
        EXPECT_FALSE(footwork(brain, brain)) << "the 70 % failed";
        for (double distance : {24, 64, 65}) {
            Set(brain, kslVar_opponentDist, distance);
            SeedDrawing(0, 60);
            EXPECT_EQ(DrawsOf([&] { footwork(brain, brain); }), distance == 65 ? 1u : 2u) << distance;
        }
    });
}

// The wanted stance against the fencer's own, fencing; running (not
// fencing) lets go of everything.
TEST(FencingTactics, IdealStance) {
    const struct {
        double stance, wanted;
        Grid after;
    } cases[] = {
        {st::hiStance, st::medStance, {0, 1, 0, 1, 1, 1}},  {st::medStance, st::medStance, {0, 1, 1, 0, 1, 1}},
        {st::loStance, st::medStance, {0, 1, 1, 0, 1, 1}},  {st::loStance, st::hiStance, {0, 1, 1, 0, 1, 1}},
        {st::medStance, st::loStance, {0, 1, 0, 1, 1, 1}},  {st::loStance, st::loStance, {0, 1, 1, 0, 1, 1}},
        {st::hiStance, st::hiStance, {0, 1, 1, 0, 1, 1}},
    };
    InPlayground([&] {
        CInstance* brain = MakeBrain(1);
        CInstance* me = MakeFencer(1, 100, 150);
        for (const auto& c : cases) {
            Hold(brain, {0, 1, 1, 0, 1, 1});
            Set(me, kslVar_stance, c.stance);
            idealStance(brain, brain, Id(me), c.wanted);
            EXPECT_EQ(Held(brain), c.after) << c.stance << " to " << c.wanted;
        }
        Set(me, kslVar_state, st::run);
        Hold(brain, {0, 1, 1, 0, 1, 1});
        idealStance(brain, brain, Id(me), st::medStance);
        EXPECT_EQ(Held(brain), (Grid{0, 0, 0, 0, 0, 0}));
    });
}

// The enemy's sword dy pixels below one's own (negative: higher).
TEST(FencingTactics, GuardAgainst) {
    const struct {
        double dy, stance;
        Grid after;
        bool level;
    } cases[] = {
        {-3, st::medStance, {0, 0, 1, 0, 0, 0}, true},   {10, st::loStance, {0, 0, 0, 0, 0, 0}, false},
        {10, st::hiStance, {0, 0, 0, 1, 0, 0}, false},   {3.9, st::medStance, {0, 0, 0, 1, 0, 0}, true},
        {0, st::medStance, {0, 0, 0, 0, 0, 0}, true},    {-4, st::medStance, {0, 0, 1, 0, 0, 0}, false},
    };
    InPlayground([&] {
        CInstance* brain = MakeBrain(1);
        CInstance* me = MakeFencer(1, 100, 150);
        CInstance* enemy = MakeFencer(2, 140, 150);
        for (const auto& c : cases) {
            Hold(brain, {0, 0, 0, 0, 0, 0});
            Set(me, kslVar_stance, c.stance);
            SetOf(Real(me, kslVar_weapon), kslVar_y, 130);
            SetOf(Real(enemy, kslVar_weapon), kslVar_y, 130 + c.dy);
            EXPECT_EQ(playerGuardAgainst(brain, brain, Id(me), Id(enemy)), c.level) << c.dy;
            EXPECT_EQ(Held(brain), c.after) << c.dy;
        }
    });
}

// Looking for an opening: the swords at the same height move one's own
// away; after a ducking enemy down is tapped until the low stance.
TEST(FencingTactics, LookForOpening) {
    InPlayground([] {
        CInstance* brain = MakeBrain(1);
        CInstance* me = MakeFencer(1, 100, 150);
        CInstance* enemy = MakeFencer(2, 140, 150);
        const double meId = Id(me), enemyId = Id(enemy);
        SetOf(Real(me, kslVar_weapon), kslVar_y, 130);
        SetOf(Real(enemy, kslVar_weapon), kslVar_y, 130);

        // Level swords, neither ducking, low stance: up, false.
        Set(me, kslVar_stance, st::loStance);
        EXPECT_FALSE(playerLookForOpeningAgainst(brain, brain, meId, enemyId));
        EXPECT_EQ(Held(brain), (Grid{0, 0, 1, 0, 0, 0}));
        Set(me, kslVar_stance, st::hiStance);
        EXPECT_FALSE(playerLookForOpeningAgainst(brain, brain, meId, enemyId));
        EXPECT_EQ(Held(brain), (Grid{0, 0, 0, 1, 0, 0}));

        // 10 pixels apart in the high stance: down with the 20 %, else as
        // it was; true either way.
        SetOf(Real(enemy, kslVar_weapon), kslVar_y, 140);
        Hold(brain, {0, 0, 0, 0, 0, 0});
        SeedDrawing(0, 19);
        EXPECT_TRUE(playerLookForOpeningAgainst(brain, brain, meId, enemyId));
        EXPECT_EQ(Held(brain), (Grid{0, 0, 0, 1, 0, 0}));
        Hold(brain, {0, 0, 0, 0, 0, 0});
        SeedDrawing(21, 100);
        EXPECT_TRUE(playerLookForOpeningAgainst(brain, brain, meId, enemyId));
        EXPECT_EQ(Held(brain), (Grid{0, 0, 0, 0, 0, 0}));
        // 8 pixels apart: no draw.
        SetOf(Real(enemy, kslVar_weapon), kslVar_y, 138);
        EXPECT_EQ(DrawsOf([&] { EXPECT_TRUE(playerLookForOpeningAgainst(brain, brain, meId, enemyId)); }), 0u);

        // The enemy crawls, one stands in the middle stance: down is
        // pressed, then (seen held in the frame's input) let go of.
        Set(enemy, kslVar_state, st::crawl);
        Set(me, kslVar_stance, st::medStance);
        Hold(brain, {0, 0, 0, 0, 0, 0});
        SetButtons(1, {0, 0, 0, 0, 0, 0});
        EXPECT_FALSE(playerLookForOpeningAgainst(brain, brain, meId, enemyId));
        EXPECT_EQ(Held(brain), (Grid{0, 0, 0, 1, 0, 0}));
        SetButtons(1, {0, 0, 0, 1, 0, 0});
        EXPECT_FALSE(playerLookForOpeningAgainst(brain, brain, meId, enemyId));
        EXPECT_EQ(Held(brain), (Grid{0, 0, 0, 0, 0, 0}));
    });
}

TEST(FencingTactics, RandomMeleeActionIsAlwaysSetAfresh) {
    InPlayground([] {
        CInstance* brain = MakeBrain(1);
        std::set<double> seen;
        for (int i = 0; i < 200; ++i) {
            Set(brain, kslVar_actionCounter, 9);
            EXPECT_EQ(DrawsOf([&] { randomMeleeAction(brain, brain); }), 1u);
            EXPECT_EQ(Real(brain, kslVar_actionCounter), 0);
            seen.insert(Real(brain, kslVar_action));
        }
        EXPECT_EQ(seen, (std::set<double>{acBackOffGuarded, acDiveKick, acFindWeapon, acGetRatherClose,
                                          acJumpOverOtherPlayer, acPause, acPunch, acSweepKick}));
    });
}

}  // namespace
