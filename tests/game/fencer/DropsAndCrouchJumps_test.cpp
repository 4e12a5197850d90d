// Falls and crouch jumps: the fall past the lowest platform, landings,
// cocking by either weapon test, the cocked fall, and the backflip's end.
#include <gtest/gtest.h>

#include "fencer/FencerStatesAndStances.h"
#include "game/fencer/Frames.h"
#include "support/RuntimeErrorCapture.h"

namespace {

using namespace gametest;
using namespace ksl;

// The floor's top is at 150: more than 16 pixels below it the ordinary
// fall sounds once and falls head first from the next frame; the fall out
// of a crouch goes silently.
TEST(Drops, FallingPastTheLowestPlatform) {
    for (double state : {st::dropDown, st::crouchDropDown}) {
        InDuel([&](Duel& d) {
            Set(d.yellow, kslVar_y, 166);
            Frames f(d.yellow, state);
            Set(d.yellow, kslVar_onGround, 0);
            f.Step();
            EXPECT_EQ(f.Var(kslVar_nextState), -1) << "16 below is not past it";
            Set(d.yellow, kslVar_y, 166.5);
            f.Step();
            EXPECT_EQ(f.Var(kslVar_nextState), st::fallingHeadFirst) << state;
            f.Step();
            EXPECT_EQ(f.Var(kslVar_state), st::fallingHeadFirst) << state;
            EXPECT_EQ(d.Heard(snd::sfxFallPastLast), state == st::dropDown ? 1 : 0) << state;
        });
    }
}

// Landing: without down the ordinary fall always skids, with its thud;
// with down held it crawls, or slides moving forward. The fall out of a
// crouch crawls.
TEST(Drops, Landings) {
    struct Case {
        double state, hspd;
        Buttons held;
        double request;
        int thuds;
    } const cases[] = {
        {st::dropDown, 2, {}, st::DiveKickSkid, 1},
        {st::dropDown, 0, Holding({kD}), st::crawl, 0},
        {st::dropDown, 2, Holding({kD, kR}), st::slide, 0},
        {st::crouchDropDown, 0, {}, st::crawl, 0},
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            Set(d.yellow, kslVar_hspd, c.hspd);
            Frames f(d.yellow, c.state);
            f.Behave(c.held);
            EXPECT_EQ(f.Var(kslVar_nextState), c.request) << c.state << " at " << c.hspd;
            EXPECT_EQ(d.Heard(snd::sfxLand2), c.thuds);
            if (c.thuds) EXPECT_NEAR(NewestSoundDepth(), 200, 1e-3) << "the thud at 0.8";
        }, "", "", {}, {.audio = true});
    }
}

// Up held in the air cocks the sword: the ordinary fall for any weapon but
// the empty hand (with its ring), the crouch jump and the edge jump only
// for a sword by its own type.
TEST(Drops, CockingByWeaponType) {
    struct Case {
        double state, type;
        bool cocks;
    } const cases[] = {
        {st::dropDown, 2, true},       {st::dropDown, 3, true},  {st::dropDown, 1, false},
        {st::crouchJumpUp, 2, true},   {st::crouchJumpUp, 3, false}, {22, 3, false},
        {st::crouchDropDown, 2, true}, {st::crouchDropDown, 3, false},
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            Arm(d.yellow, c.type);
            Set(d.yellow, kslVar_vspd, -1);
            Frames f(d.yellow, c.state);
            Set(d.yellow, kslVar_onGround, 0);
            f.Behave(Holding({kU}));
            EXPECT_EQ(f.Var(kslVar_nextState) == st::dropDownWeaponCocked, c.cocks) << c.state << ", type " << c.type;
            EXPECT_EQ(d.Heard(snd::sfxSwordCockRing), c.cocks && c.state == st::dropDown ? 1 : 0);
        });
    }
}

// A fencer whose weapon instance is gone holds no sword by either test:
// nothing cocks, and reading the missing sword's type is no error.
TEST(Drops, NoWeaponInstanceCocksNothing) {
    for (double state : {st::crouchJumpUp, st::dropDown}) {
        InDuel([&](Duel& d) {
            RuntimeErrorCapture errors;
            Set(d.yellow, kslVar_weapon, kNoone);
            Set(d.yellow, kslVar_vspd, -1);
            Frames f(d.yellow, state);
            Set(d.yellow, kslVar_onGround, 0);
            f.Behave(Holding({kU}));
            EXPECT_EQ(f.Var(kslVar_nextState), -1) << state;
            EXPECT_FALSE(errors.Raised()) << errors.Take();
        });
    }
}

// The rise out of a crouch hands over to the crouched fall once it falls.
TEST(Drops, TheCrouchRiseEndsFalling) {
    for (double vspd : {-0.5, 0.5}) {
        InDuel([&](Duel& d) {
            Set(d.yellow, kslVar_vspd, vspd);
            Frames f(d.yellow, st::crouchJumpUp);
            Set(d.yellow, kslVar_onGround, 0);
            f.Behave();
            EXPECT_EQ(f.Var(kslVar_nextState), vspd > 0 ? st::crouchDropDown : -1) << vspd;
        });
    }
}

// The cocked fall: up released drops at once, landing runs cocked whether
// up is held or not, attack throws; steering keeps facing the opponent.
TEST(Drops, TheCockedFall) {
    struct Case {
        bool onGround;
        Buttons held;
        double request;
    } const cases[] = {
        {false, {}, st::dropDown},
        {true, {}, st::runWeaponCocked},
        {true, Holding({kU}), st::runWeaponCocked},
        {false, Holding({kU, kA}), st::throwingWeaponMidAir},
        {false, Holding({kU, kL}), -1},
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            Frames f(d.yellow, st::dropDownWeaponCocked);
            Set(d.yellow, kslVar_onGround, c.onGround ? 1 : 0);
            f.Behave(c.held);
            EXPECT_EQ(f.Var(kslVar_nextState), c.request);
            EXPECT_EQ(f.Var(kslVar_facingXScale), 1);
        });
    }
}

// The backflip falls under its own gravity and drops when its eight images
// at 0.6 have played: in its twelfth frame.
TEST(Drops, TheBackflipEndsInTheFall) {
    InDuel([](Duel& d) {
        Frames f(d.yellow, 1);
        Set(d.yellow, kslVar_onGround, 0);
        EXPECT_EQ(f.BehaveUntilRequest(20), 12);
        EXPECT_EQ(f.Var(kslVar_nextState), st::dropDown);
        EXPECT_NEAR(f.Var(kslVar_vspd), 12 * 0.33, 1e-9);
    });
}

}  // namespace
