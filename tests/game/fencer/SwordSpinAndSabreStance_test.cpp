// The sabre stance and the sword spin: attack always spins, the spin stands
// still and ends only as its animation wraps with attack up, the stance's
// own standing sprite, and the sword hidden in both.
#include <gtest/gtest.h>

#include "fencer/FencerStatesAndStances.h"
#include "game/fencer/Frames.h"

namespace {

using namespace gametest;
using namespace ksl;

constexpr double kSpin = 91, kSabreStance = 92;

// A pressed attack is held too: the spin, never the lunge or the jump.
TEST(SabreStance, AttackAlwaysSpins) {
    for (const Buttons& held : {Holding({kA}), Holding({kA, kJ}), Holding({kA, kR})}) {
        InDuel([&](Duel& d) {
            Set(d.orange, kslVar_x, 180);  // close enough for a sword butt
            Frames f(d.yellow, kSabreStance);
            f.Behave(held);
            EXPECT_EQ(f.Var(kslVar_nextState), kSpin);
            EXPECT_EQ(f.Var(kslVar_hspd), 0) << "no footwork";
        });
    }
    InDuel([](Duel& d) {
        Frames f(d.yellow, kSabreStance);
        f.Behave(Holding({kJ}));
        EXPECT_EQ(f.Var(kslVar_nextState), st::jumpUp) << "otherwise the fencing stance";
    });
}

// Standing still at the middle height it shows the sabre stance; any other
// height, or moving, the fencing sprites.
TEST(SabreStance, TheMiddleStandingSprite) {
    struct Case {
        double stance, hspd, sprite;
    } const cases[] = {
        {st::medStance, 0, spr::sManSabreStandMed},
        {st::hiStance, 0, spr::sManSwordStandHi},
        {st::loStance, 0, spr::sManSwordStandLo},
        {st::medStance, 1, spr::sManSwordForwardMed},
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            Set(d.yellow, kslVar_stance, c.stance);
            Set(d.yellow, kslVar_hspd, c.hspd);
            Frames f(d.yellow, kSabreStance);
            f.Behave();
            EXPECT_EQ(f.Sprite(), c.sprite) << "stance " << c.stance << ", hspd " << c.hspd;
        });
    }
}

// The spin stands still, reads no other button and wraps in its 19th frame
// (twelve images at 0.6): it ends there with attack up, or at the next wrap
// 18 frames later when attack was let go meanwhile.
TEST(Spin, EndsOnlyAsItWraps) {
    InDuel([](Duel& d) {
        Set(d.yellow, kslVar_hspd, 2);
        Frames f(d.yellow, kSpin);
        EXPECT_EQ(f.BehaveUntilRequest(40, Holding({kJ, kD, kL})), 19);
        EXPECT_EQ(f.Var(kslVar_nextState), kSabreStance);
        EXPECT_EQ(f.Var(kslVar_hspd), 0);
        EXPECT_EQ(f.Sprite(), spr::sManSpinSword);
    });
    InDuel([](Duel& d) {
        Frames f(d.yellow, kSpin);
        for (int n = 1; n <= 19; ++n) f.Behave(Holding({kA}));
        EXPECT_EQ(f.Var(kslVar_nextState), -1) << "attack held through the wrap";
        EXPECT_EQ(f.BehaveUntilRequest(40), 18);
    });
}

// Entering either hides the held sword and nothing in them shows it again.
TEST(Spin, TheSwordStaysHidden) {
    InDuel([](Duel& d) {
        Frames f(d.yellow, st::fencing);
        const double sword = f.Var(kslVar_weapon);
        SetOf(sword, kslVar_visible, 1);
        Set(d.yellow, kslVar_nextState, kSabreStance);
        f.Step();
        EXPECT_EQ(RealOf(sword, kslVar_visible), 0);
        for (int n = 0; n < 25; ++n) f.Step(Holding({kA}));
        EXPECT_EQ(f.Var(kslVar_state), kSpin);
        for (int n = 0; n < 20; ++n) f.Step();
        EXPECT_EQ(f.Var(kslVar_state), kSabreStance);
        EXPECT_EQ(RealOf(sword, kslVar_visible), 0);
    });
}

}  // namespace
