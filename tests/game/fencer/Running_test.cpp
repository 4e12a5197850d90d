// The run, the run with the sword drawn back and state 32, frame by frame:
// the run's pose by speed and its skid, stopping, the stomp before the
// attack, the counter into the cocked run, and throws.
#include <gtest/gtest.h>

#include "fencer/FencerStatesAndStances.h"
#include "game/fencer/Frames.h"
#include "game/fencer/States.h"

namespace {

using namespace gametest;
using namespace ksl;

// The run's body by speed (right held along the motion): the top speed
// exactly, just under it, the start from 1.3 down to just over 0.1, and
// the resting pose at half its images, which the speed holds still.
TEST(RunState, PoseBySpeed) {
    struct Case {
        double hspd, sprite, frame;  // frame after two frames, from 0
    } const cases[] = {
        {2.5, spr::sManRun, 2 * 2.5 * 0.3},
        {2.49, spr::sManRunHunched, -1},
        {1.3, spr::sManStartRunning, -1},
        {0.5, spr::sManStartRunning, 2 * 0.5 * 0.3},
        {0.05, spr::sManStandResting, 2},
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            Frames f(d.yellow, st::run);
            for (int i = 0; i < 2; ++i) {
                Set(d.yellow, kslVar_hspd, c.hspd);
                f.Behave(Holding({kR}));
            }
            EXPECT_EQ(f.Sprite(), c.sprite) << c.hspd;
            if (c.frame >= 0) EXPECT_NEAR(f.Var(kslVar_frame), c.frame, 1e-9) << c.hspd;
        });
    }
}

// Running right with left held shows the skid at the image the speed
// gives (2 of 2.5 on 4 images), and the run goes on.
TEST(RunState, SkidsAgainstTheHeldDirection) {
    InDuel([](Duel& d) {
        Set(d.yellow, kslVar_hspd, 2);
        Frames f(d.yellow, st::run);
        f.Behave(Holding({kL}));
        EXPECT_EQ(f.Sprite(), spr::sManSkid);
        EXPECT_NEAR(f.Var(kslVar_frame), 3.2, 1e-9);
        EXPECT_EQ(f.Var(kslVar_nextState), -1);
        EXPECT_NEAR(f.Var(kslVar_hspd), 2 - 0.2 - 0.2, 1e-9) << "braking";
    });
}

// Released at 3 the run stops in the frame (the stance of the fencer's
// hand); at 4.5 it loses 0.2 and goes on.
TEST(RunState, ReleasingBothDirections) {
    struct Case {
        double hspd, weaponType, request;
    } const cases[] = {
        {3, 2, st::fencing},
        {-3, 1, st::unarmedStance},
        {4.5, 2, -1},
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            Arm(d.yellow, c.weaponType);
            Set(d.yellow, kslVar_hspd, c.hspd);
            Frames f(d.yellow, st::run);
            f.Behave();
            EXPECT_EQ(f.Var(kslVar_nextState), c.request) << c.hspd;
            EXPECT_NEAR(std::fabs(f.Var(kslVar_hspd)), std::fabs(c.hspd) - 0.2, 1e-9) << c.hspd;
        });
    }
}

// Attack while running: the stomp beside a lying opponent and nothing
// else; away from one, the thrust or, empty-handed, the punch.
TEST(RunState, TheStompComesBeforeTheAttack) {
    struct Case {
        double opponentX, opponentState, weaponType, request;
    } const cases[] = {
        {165, 47, 2, 69},
        {250, st::fencing, 2, st::lunging},
        {250, st::fencing, 1, st::punching},
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            Arm(d.yellow, c.weaponType);
            Set(d.orange, kslVar_x, c.opponentX);
            Set(d.orange, kslVar_state, c.opponentState);
            Set(d.yellow, kslVar_hspd, 2);
            Frames f(d.yellow, st::run);
            f.Behave(Holding({kR, kA}));
            EXPECT_EQ(f.Var(kslVar_nextState), c.request) << c.opponentX << ", type " << c.weaponType;
        });
    }
}

// In the air a run poses and, armed, tests the throw before it falls.
TEST(RunState, InTheAirOnlyTheThrowComesFirst) {
    for (double type : {2.0, 1.0}) {
        InDuel([&](Duel& d) {
            Arm(d.yellow, type);
            Frames f(d.yellow, st::run);
            Set(d.yellow, kslVar_onGround, 0);
            f.Behave(Holding({kU, kA}));
            EXPECT_EQ(f.Var(kslVar_nextState), type == 2 ? st::throwingWeapon : st::fallingHeadFirst);
        });
    }
}

// The cocked run by what is held: up released runs on, attack throws, jump
// jumps cocked, no direction below 4 stands with the sword drawn back.
TEST(CockedRun, RequestsByButton) {
    struct Case {
        Buttons held;
        double request;
    } const cases[] = {
        {Holding({kR}), st::run},
        {Holding({kU, kR, kA}), st::throwingWeapon},
        {Holding({kU, kR, kJ}), st::jumpUpWeaponCocked},
        {Holding({kU}), kSwordDrawnBack},
        {Holding({kU, kR}), -1},
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            Set(d.yellow, kslVar_hspd, 2);
            Frames f(d.yellow, st::runWeaponCocked);
            f.Behave(c.held);
            EXPECT_EQ(f.Var(kslVar_nextState), c.request);
        });
    }
}

// State 32: standing shows its block at image 0, stepping the cocked step;
// a direction held for 10 frames keeps the state and the eleventh asks for
// the cocked run; a frame without one starts the count again.
TEST(SwordDrawnBack, HeldDirectionBreaksIntoTheCockedRun) {
    InDuel([](Duel& d) {
        Frames f(d.yellow, kSwordDrawnBack);
        f.Behave(Holding({kU}));
        EXPECT_EQ(f.Sprite(), spr::sManStandBlockDive);
        EXPECT_EQ(f.Var(kslVar_frame), 0);
        for (int i = 0; i < 5; ++i) f.Behave(Holding({kU, kR}));
        f.Behave(Holding({kU}));
        EXPECT_EQ(f.BehaveUntilRequest(20, Holding({kU, kR})), 11);
        EXPECT_EQ(f.Var(kslVar_nextState), st::runWeaponCocked);
        EXPECT_EQ(f.Sprite(), spr::sManWeaponCockedForward);
    });
}

// Jump and attack in one frame throw; jump alone jumps cocked; up released
// stands in the fencing stance.
TEST(SwordDrawnBack, RequestsByButton) {
    struct Case {
        Buttons held;
        double request;
    } const cases[] = {
        {Holding({kU, kJ, kA}), st::throwingWeapon},
        {Holding({kU, kJ}), st::jumpUpWeaponCocked},
        {Holding({kJ}), st::fencing},
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            Frames f(d.yellow, kSwordDrawnBack);
            f.Behave(c.held);
            EXPECT_EQ(f.Var(kslVar_nextState), c.request);
        });
    }
}

}  // namespace
