// Running and footwork: the impulses of the footwork and their sounds, the
// held-direction acceleration with its braking and turning, the run-speed
// caps and the turn-around rhythm.
#include <gtest/gtest.h>

#include "fencer/RunningAndStepping.h"
#include "game/Level.h"
#include "game/fencer/States.h"

namespace {

using namespace gametest;
using namespace ksl;

constexpr Buttons kBoth = {1, 1, 0, 0, 0, 0};

// Runs body on a yellow fencer standing in rPlayground.
template <class Body>
void OnFencer(Body body) {
    gametest::Run run = RunGame(Playground(1, {Floor(160), Put("YellowPlayer", 100, 160)}),
                                [&] { body(First(obj::YellowPlayer)); });
    EXPECT_EQ(run.code, 0) << run.error;
}

// The fencing footwork (step 2, friction 0.1): pressed buttons, the speed
// before, the speed after and the random draws (one sound choice per call,
// one pitch per footstep played).
TEST(Footwork, ImpulsesByHowTheFencerMoves) {
    struct Case {
        Buttons pressed;
        double before, after;
        int draws;
    } const cases[] = {
        {kRight, 0, 1.4, 2},              // from rest: 0.75 of a step
        {kRight, 1.4, 1.4 + 3.6 - 0.1, 2},  // along the motion: 1.8 steps
        {kLeft, 1, 0, 2},                 // against it: half a step
        {kLeft, 0.00000000005, -1.4, 2},  // within the tolerance of rest
        {kBoth, 0, 0.4, 3},               // right from rest, then left against it
        {kNone, 0.05, 0, 1},              // nothing pressed: friction and the draw only
    };
    for (const Case& c : cases) {
        OnFencer([&](CInstance* man) {
            SetButtons(1, c.pressed);
            Set(man, kslVar_hspd, c.before);
            int draws = Draws([&] { stepLeftAndRightAccelFric(man, man, 2, 0.1); });
            EXPECT_NEAR(Real(man, kslVar_hspd), c.after, 1e-9) << "from " << c.before;
            EXPECT_EQ(draws, c.draws) << "from " << c.before;
            EXPECT_EQ(Real(man, kslVar_facingXScale), 1) << "footwork never turns";
        });
    }
}

// The quieter footstep volume is set on every call; a footstep played
// takes it back to 1.
TEST(Footwork, EveryCallSetsTheFootstepVolume) {
    for (const Buttons& pressed : {kNone, kRight}) {
        OnFencer([&](CInstance* man) {
            SetButtons(1, pressed);
            stepLeftAndRightAccelFric(man, man, 4, 0.035);
            EXPECT_EQ(GlobalReal(kslVar_nextSoundVolume), pressed == kNone ? 0.5 : 1);
        });
    }
}

// The footwork without friction ignores presses while recovering (above 0.5).
TEST(Footwork, RecoveryHoldsBackTheSteps) {
    for (double recovery : {1.0, 0.5}) {
        OnFencer([&](CInstance* man) {
            SetButtons(1, kRight);
            Set(man, kslVar_recoveryTimer, recovery);
            int draws = Draws([&] { stepLeftAndRight(man, man); });
            EXPECT_EQ(Real(man, kslVar_hspd), recovery > 0.5 ? 0 : 1.5) << "recovery " << recovery;
            EXPECT_EQ(draws, recovery > 0.5 ? 0 : 2) << "a sound drawn and played only with a step";
        });
    }
}

// Held left at (0.2, 0.2): braking first, turning only once no longer
// moving right; held right from rest turns at once.
TEST(Running, BrakesBeforeItTurns) {
    struct Case {
        Buttons held;
        double facing, before;
        std::vector<double> speeds, facings;  // after each call
    } const cases[] = {
        {kLeft, 1, 1, {0.6}, {1}},
        {kLeft, 1, 0.1, {-0.2, -0.4}, {1, -1}},
        {kRight, -1, 0, {0.2}, {1}},
        {kNone, -1, 1, {1}, {-1}},
    };
    for (const Case& c : cases) {
        OnFencer([&](CInstance* man) {
            SetButtons(1, c.held, c.held);
            Set(man, kslVar_facingXScale, c.facing);
            Set(man, kslVar_hspd, c.before);
            for (size_t i = 0; i < c.speeds.size(); ++i) {
                moveLeftAndRightAccelFric(man, man, 0.2, 0.2);
                EXPECT_NEAR(Real(man, kslVar_hspd), c.speeds[i], 1e-12) << "from " << c.before << " call " << i;
                EXPECT_EQ(Real(man, kslVar_facingXScale), c.facings[i]) << "from " << c.before << " call " << i;
            }
        });
    }
}

TEST(Running, TheCapFollowsTheWeapon) {
    struct Case {
        double type, before, after;
    } const cases[] = {{2, -3, -2.5}, {2, 2.6, 2.5}, {1, 2.8, 2.8}, {1, -3.5, -2.9}};
    for (const Case& c : cases) {
        OnFencer([&](CInstance* man) {
            SetOf(Real(man, kslVar_weapon), kslVar_type, c.type);
            Set(man, kslVar_hspd, c.before);
            clampHorizRunBasedOnWeapon(man, man);
            EXPECT_EQ(Real(man, kslVar_hspd), c.after) << "type " << c.type << " from " << c.before;
        });
    }
}

// Without a held sword the fencer counts as unarmed.
TEST(Running, NoHeldSwordIsUnarmed) {
    OnFencer([&](CInstance* man) {
        Set(man, kslVar_weapon, kNoone);
        Set(man, kslVar_hspd, 2.8);
        clampHorizRunBasedOnWeapon(man, man);
        EXPECT_EQ(Real(man, kslVar_hspd), 2.8);
    });
}

// From 0 the flag rises at once (0 -> -1 -> 10), then every eleventh call.
TEST(TurnAround, TheFlagRisesEveryEleventhCall) {
    OnFencer([&](CInstance* man) {
        std::vector<int> raised;
        for (int call = 1; call <= 23; ++call) {
            Set(man, kslVar_turnAroundFlag, 0);
            updateTurnAroundTimer(man, man);
            if (Is(man, kslVar_turnAroundFlag)) raised.push_back(call);
            if (call == 1) EXPECT_EQ(Real(man, kslVar_turnAroundTimer), 10);
        }
        EXPECT_EQ(raised, (std::vector<int>{1, 12, 23}));
    });
}

}  // namespace
