// Knock-downs and recoveries: the bounce off the ground and the fall onto
// the back, the head-first fall, the disarmed drift, the dizzy spell and
// the rise from the back.
#include <gtest/gtest.h>

#include "fencer/FencerStatesAndStances.h"
#include "game/fencer/Frames.h"
#include "game/fencer/States.h"

namespace {

using namespace gametest;
using namespace ksl;

// Gravity only while rising; the frame the rise is spent asks to fall over
// and leaves vspd alone.
TEST(KnockDowns, TheBounceRisesThenFallsOver) {
    InDuel([](Duel& d) {
        Frames f(d.yellow, kBounce);
        Set(d.yellow, kslVar_onGround, 0);
        Set(d.yellow, kslVar_vspd, -0.66);
        f.Behave();
        f.Behave();
        EXPECT_EQ(f.Var(kslVar_nextState), -1);
        EXPECT_NEAR(f.Var(kslVar_vspd), 0, 1e-9);
        f.Behave();
        EXPECT_EQ(f.Var(kslVar_nextState), kFallingOver);
        EXPECT_NEAR(f.Var(kslVar_vspd), 0, 1e-9);
        EXPECT_EQ(f.Sprite(), spr::sManBounceOffGround);
    });
}

// Each fall animates only in the air and ends where it lands.
TEST(KnockDowns, FallsEndOnLanding) {
    const struct {
        const char* what;
        double state;
        Buttons held;
        double landing;
    } cases[] = {
        {"falling over", kFallingOver, Holding({kD}), kLying},
        {"head first", st::fallingHeadFirst, Buttons{}, st::gettingUp},
        {"head first, down held", st::fallingHeadFirst, Holding({kD}), st::slide},
    };
    for (const auto& c : cases) {
        InDuel([&](Duel& d) {
            Frames f(d.yellow, c.state);
            Set(d.yellow, kslVar_onGround, 0);
            f.Behave(c.held);
            f.Behave(c.held);
            EXPECT_NEAR(f.Var(kslVar_frame), 1.4, 1e-9) << c.what;
            EXPECT_EQ(f.Var(kslVar_nextState), -1) << c.what;
            EXPECT_EQ(f.Sprite(), spr::sManFallOverForward) << c.what;
            Set(d.yellow, kslVar_onGround, 1);
            f.Behave(c.held);
            EXPECT_EQ(f.Var(kslVar_nextState), c.landing) << c.what;
            EXPECT_NEAR(f.Var(kslVar_frame), 1.4, 1e-9) << c.what;
        });
    }
}

// Falling past a ledge within reach of the hands, toward it, takes it.
TEST(KnockDowns, AHeadFirstFallTakesALedge) {
    InDuel(
        [](Duel& d) {
            Frames f(d.yellow, st::fallingHeadFirst);
            Set(d.yellow, kslVar_onGround, 0);
            f.Behave(Holding({kR}));
            EXPECT_EQ(f.Var(kslVar_nextState), st::hangingOnEdge);
        },
        "", "", {Put("Ledge", 155, 137)});
}

// Disarmed, the fencer plays its animation on the ground and stands
// unarmed at its end; in the air it holds the animation where it stood and
// takes a ledge or falls. It drifts back a pixel a frame throughout.
TEST(KnockDowns, DisarmedOnTheGroundOnly) {
    InDuel([](Duel& d) {
        Arm(d.yellow, 1);
        Frames f(d.yellow, st::disarmed);
        f.Behave();
        EXPECT_NEAR(f.Var(kslVar_frame), 0.6, 1e-9);
        EXPECT_EQ(f.Sprite(), spr::sManDisarmedUpAndBackward);
        EXPECT_EQ(f.Var(kslVar_hspd), -1);

        Set(d.yellow, kslVar_onGround, 0);
        Set(d.yellow, kslVar_facingXScale, -1);
        for (int n = 0; n < 3; ++n) f.Behave();
        EXPECT_NEAR(f.Var(kslVar_frame), 0.6, 1e-9) << "held in the air";
        EXPECT_EQ(f.Var(kslVar_nextState), st::fallingHeadFirst);
        EXPECT_EQ(f.Var(kslVar_hspd), 1);

        Set(d.yellow, kslVar_onGround, 1);
        Set(d.yellow, kslVar_nextState, -1);
        f.Behave();
        EXPECT_NEAR(f.Var(kslVar_frame), 1.2, 1e-9) << "resumed where it stood";
        EXPECT_GT(f.BehaveUntilRequest(100), 0);
        EXPECT_EQ(f.Var(kslVar_nextState), st::unarmedStance);
    });
}

// The dizzy spell's one image: over in its first frame on the ground, a
// ledge or the fall in every frame in the air.
TEST(KnockDowns, DizzyUntilItStands) {
    InDuel([](Duel& d) {
        Frames f(d.yellow, st::dizzy);
        Set(d.yellow, kslVar_onGround, 0);
        f.Behave();
        EXPECT_EQ(f.Var(kslVar_nextState), st::fallingHeadFirst);
        EXPECT_EQ(f.Sprite(), spr::sManMask);
        Set(d.yellow, kslVar_nextState, -1);
        Set(d.yellow, kslVar_onGround, 1);
        f.Behave();
        EXPECT_EQ(f.Var(kslVar_nextState), st::unarmedStance);
    });
}

TEST(KnockDowns, TheRiseFromTheBackEndsInASkid) {
    InDuel([](Duel& d) {
        Frames f(d.yellow, kBatman);
        const int frames = f.BehaveUntilRequest(100);
        EXPECT_GT(frames, 1);
        EXPECT_EQ(f.Var(kslVar_nextState), st::DiveKickSkid);
        EXPECT_EQ(f.Sprite(), spr::sManBatman);
    });
}

}  // namespace
