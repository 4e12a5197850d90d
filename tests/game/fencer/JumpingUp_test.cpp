// The rise of a jump: the pose by speed, the damping of a released jump,
// the throw before the fall, what an empty hand cannot do, and the cocked
// rise.
#include <gtest/gtest.h>

#include "fencer/FencerStatesAndStances.h"
#include "game/fencer/Frames.h"

namespace {

using namespace gametest;
using namespace ksl;

// In the air, jump held: the pose by the two speeds.
TEST(JumpUp, PoseBySpeeds) {
    struct Case {
        double hspd, vspd, sprite;
    } const cases[] = {
        {0.99, -3, spr::sManJumpUp},    {1, -3, spr::sManJump},          {2, -3, spr::sManJump},
        {2.01, -3.9, spr::sManJumpRoll}, {2.01, -4.0, spr::sManJumpForward},
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            Set(d.yellow, kslVar_hspd, c.hspd);
            Set(d.yellow, kslVar_vspd, c.vspd);
            Frames f(d.yellow, st::jumpUp);
            Set(d.yellow, kslVar_onGround, 0);
            f.Behave(Holding({kJ}));
            EXPECT_EQ(f.Sprite(), c.sprite) << c.hspd << ", " << c.vspd;
        });
    }
}

// A released jump damps the rise by 0.96 a frame before gravity; held, it
// is not damped.
TEST(JumpUp, AReleasedJumpRisesLess) {
    for (bool held : {true, false}) {
        InDuel([&](Duel& d) {
            Set(d.yellow, kslVar_vspd, -4);
            Frames f(d.yellow, st::jumpUp);
            Set(d.yellow, kslVar_onGround, 0);
            f.Step(held ? Holding({kJ}) : Buttons{});
            EXPECT_NEAR(f.Var(kslVar_vspd), (held ? -4 : -4 * 0.96) + 0.33, 1e-9) << held;
        });
    }
}

// Armed or empty-handed, by what is pressed or held while rising or, with
// vspd 0.5, on the frame the fall begins.
TEST(JumpUp, RequestsByButton) {
    struct Case {
        const char* what;
        double type, vspd;
        Buttons held;
        bool divekicks;
        double request;
        int rings;
    } const cases[] = {
        {"the throw before the fall", 2, 0.5, Holding({kU, kA}), true, st::throwingWeaponMidAir, 0},
        {"an empty hand falls", 1, 0.5, Holding({kU, kA}), true, st::dropDown, 0},
        {"up cocks the sword", 2, -2, Holding({kU}), true, st::dropDownWeaponCocked, 1},
        {"an empty hand cannot cock", 1, -2, Holding({kU}), true, -1, 0},
        {"attack dive-kicks", 1, -2, Holding({kA}), true, st::diveKick, 0},
        {"dive kicks forbidden", 1, -2, Holding({kA}), false, -1, 0},
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            if (!c.divekicks) Forbid(kslVar_divekicks);
            Arm(d.yellow, c.type);
            Set(d.yellow, kslVar_vspd, c.vspd);
            Frames f(d.yellow, st::jumpUp);
            Set(d.yellow, kslVar_onGround, 0);
            f.Behave(c.held);
            EXPECT_EQ(f.Var(kslVar_nextState), c.request) << c.what;
            EXPECT_EQ(d.Heard(snd::sfxSwordCockRing), c.rings) << c.what;
        });
    }
}

// The cocked rise holds its pose and ignores the jump button: up released
// drops, attack with up held throws, falling keeps the sword drawn back;
// steering faces the opponent.
TEST(JumpUpWeaponCocked, RequestsByButton) {
    struct Case {
        double vspd;
        Buttons held;
        double request;
    } const cases[] = {
        {-2, Holding({kJ}), st::dropDown},
        {-2, Holding({kU, kA}), st::throwingWeaponMidAir},
        {0.5, Holding({kU, kA}), st::dropDownWeaponCocked},
        {-2, Holding({kU, kL}), -1},
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            Set(d.yellow, kslVar_vspd, c.vspd);
            Set(d.yellow, kslVar_frame, 3);
            Frames f(d.yellow, st::jumpUpWeaponCocked);
            Set(d.yellow, kslVar_onGround, 0);
            f.Behave(c.held);
            EXPECT_EQ(f.Var(kslVar_nextState), c.request) << c.vspd;
            EXPECT_EQ(f.Sprite(), spr::sManThrowMidAir);
            EXPECT_EQ(f.Var(kslVar_frame), 0);
            EXPECT_EQ(f.Var(kslVar_facingXScale), 1) << "facing the opponent";
        });
    }
    InDuel([](Duel& d) {
        Set(d.yellow, kslVar_vspd, -2);
        Frames f(d.yellow, st::jumpUpWeaponCocked);
        Set(d.yellow, kslVar_onGround, 0);
        for (bool jump : {true, false}) f.Step(jump ? Holding({kU, kJ}) : Holding({kU}));
        EXPECT_NEAR(f.Var(kslVar_vspd), -2 + 0.66, 1e-9) << "the jump button does not damp";
    });
}

}  // namespace
