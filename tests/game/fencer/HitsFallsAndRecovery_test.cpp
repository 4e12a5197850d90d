// Struck down and up again: the thrown sword's victims, the blows' victims,
// lying on the back and getting up, the ground pound and the roll landing.
#include <gtest/gtest.h>

#include "fencer/FencerStatesAndStances.h"
#include "game/fencer/Frames.h"
#include "game/fencer/States.h"

namespace {

using namespace gametest;
using namespace ksl;

constexpr double kHitInAir = 37, kHitOnGround = 39, kSpinning = 40, kRollLanding = 51, kUpOnTheHands = 59,
                 kRollIntoSlide = 61;

int DroppedSwords() { return static_cast<int>(Builtin("instance_number", obj::DroppedWeapon).Real()); }

// Struck by a thrown sword: drifting back at 1.6, down into evaporating or
// the dead fall, leaving its sword (still, facing its way) only where the
// animation ends in the air or on the ground, or at once when it is in the
// air from the start.
TEST(HitsAndFalls, ThrownSwordVictims) {
    const struct {
        const char* what;
        double state;
        bool onGround;
        int landsIn;  // the frame it is on the ground from (0: never)
        double request;
        bool swordLeft;
        double facing;  // at the end
    } cases[] = {
        {"in the air, landing", kHitInAir, false, 3, st::evaporate, false, 1},
        {"in the air to the end", kHitInAir, false, 0, st::fallingDead, true, -1},
        {"on the ground to the end", kHitOnGround, true, 0, st::evaporate, true, 1},
        {"on the ground, in the air", kHitOnGround, false, 0, st::fallingDead, true, -1},
    };
    for (const auto& c : cases) {
        InDuel([&](Duel& d) {
            Frames f(d.yellow, c.state);
            Set(d.yellow, kslVar_facingXScale, -1);
            Set(d.yellow, kslVar_onGround, c.onGround ? 1 : 0);
            int frame = 1;
            for (; frame <= 60; ++frame) {
                if (frame == c.landsIn) Set(d.yellow, kslVar_onGround, 1);
                f.Behave();
                EXPECT_EQ(f.Var(kslVar_hspd), 1.6) << c.what;
                if (f.Var(kslVar_nextState) != -1) break;
                EXPECT_EQ(DroppedSwords(), 0) << c.what;
            }
            EXPECT_EQ(f.Var(kslVar_nextState), c.request) << c.what;
            EXPECT_EQ(f.Var(kslVar_facingXScale), c.facing) << c.what;
            ASSERT_EQ(DroppedSwords(), c.swordLeft ? 1 : 0) << c.what;
            if (c.swordLeft) {
                CInstance* sword = First(obj::DroppedWeapon);
                EXPECT_EQ(Real(sword, kslVar_x), 150) << c.what;
                EXPECT_EQ(Real(sword, kslVar_hspd), 0) << c.what;
                EXPECT_EQ(Real(sword, kslVar_vspd), 0) << c.what;
            }
        });
    }
}

// Thrown up by a blow: the frame runs 1.1 a frame while rising; the first
// frame falling turns it about into the fall over.
TEST(HitsAndFalls, HitUpwardsTurnsAtTheTop) {
    InDuel([](Duel& d) {
        Frames f(d.yellow, st::hitUpwards);
        Set(d.yellow, kslVar_onGround, 0);
        Set(d.yellow, kslVar_vspd, -0.1);
        f.Behave();
        EXPECT_NEAR(f.Var(kslVar_frame), 1.1, 1e-9);
        EXPECT_EQ(f.Var(kslVar_facingXScale), 1);
        Set(d.yellow, kslVar_vspd, 0);
        f.Behave();
        EXPECT_EQ(f.Var(kslVar_nextState), -1);
        Set(d.yellow, kslVar_vspd, 0.1);
        f.Behave();
        EXPECT_EQ(f.Var(kslVar_nextState), kFallingOver);
        EXPECT_EQ(f.Var(kslVar_facingXScale), -1);
        EXPECT_NEAR(f.Var(kslVar_frame), 2.6, 1e-9);
        EXPECT_EQ(f.Sprite(), spr::sManPunchedIntoAir);
    });
}

// How each plays out, on the ground unless said.
TEST(HitsAndFalls, PlayedOut) {
    const struct {
        const char* what;
        double state;
        bool onGround;
        Buttons held;
        double request, sprite;
    } cases[] = {
        {"in the face", st::hitInFace, true, {}, st::unarmedStance, spr::sManNoWeaponStandPunchedHi},
        {"in the face, in the air", st::hitInFace, false, {}, st::fallingHeadFirst, spr::sManNoWeaponStandPunchedHi},
        {"spinning", kSpinning, true, {}, kLying, spr::sManHitSpinning},
        {"getting up", st::gettingUp, true, {}, st::crawl, spr::sManGetUp},
        {"getting up, in the air", st::gettingUp, false, {}, st::fallingHeadFirst, spr::sManGetUp},
        {"a ground pound landing", kGroundPound, true, {}, kBounce, spr::sManGroundPound},
        {"a roll landing", kRollLanding, true, {}, st::run, spr::sManRollLandStick},
        {"a roll landing, down held", kRollLanding, true, Holding({kD}), kRollIntoSlide, spr::sManRollLandStick},
        {"a roll landing, in the air", kRollLanding, false, {}, st::fallingHeadFirst, spr::sManRollLandStick},
    };
    for (const auto& c : cases) {
        InDuel([&](Duel& d) {
            Frames f(d.yellow, c.state);
            Set(d.yellow, kslVar_onGround, c.onGround ? 1 : 0);
            EXPECT_GT(f.BehaveUntilRequest(100, c.held), 0) << c.what;
            EXPECT_EQ(f.Var(kslVar_nextState), c.request) << c.what;
            EXPECT_EQ(f.Sprite(), c.sprite) << c.what;
        });
    }
}

// Spinning ends only on the ground; the ground pound asks to bounce in its
// first frame there, and falls faster only before.
TEST(HitsAndFalls, SpinningAndPoundingWaitForTheGround) {
    InDuel([](Duel& d) {
        Frames spin(d.yellow, kSpinning);
        Set(d.yellow, kslVar_onGround, 0);
        Set(d.yellow, kslVar_frame, 50);
        spin.Behave();
        EXPECT_EQ(spin.Var(kslVar_nextState), -1);

        Frames pound(d.orange, kGroundPound);
        Set(d.orange, kslVar_onGround, 0);
        Set(d.orange, kslVar_vspd, 2);
        pound.Behave();
        EXPECT_NEAR(pound.Var(kslVar_vspd), 2.33, 1e-9);
        EXPECT_EQ(pound.Var(kslVar_nextState), -1);
        Set(d.orange, kslVar_onGround, 1);
        pound.Behave();
        EXPECT_EQ(pound.Var(kslVar_nextState), kBounce);
        EXPECT_NEAR(pound.Var(kslVar_vspd), 2.33, 1e-9);
    });
}

// On its back the fencer waits out its first lying animation; from the
// frame the body shows the wiggle its buttons count: forward before back
// (without turning), then jump or up, then down.
TEST(HitsAndFalls, GettingOffTheBack) {
    const struct {
        const char* what;
        Buttons held;
        double request, facing;
    } cases[] = {
        {"forward and back", Holding({kR, kL}), kUpOnTheHands, 1},
        {"back", Holding({kL}), kUpOnTheHands, -1},
        {"jump and down", Holding({kJ, kD}), kBatman, 1},
        {"up", Holding({kU}), kBatman, 1},
        {"down", Holding({kD}), st::crawl, 1},
        {"attack", Holding({kA}), -1, 1},
    };
    for (const auto& c : cases) {
        InDuel([&](Duel& d) {
            // How long the first lying animation takes.
            Frames first(d.yellow, kLying);
            setFleshSprite(d.yellow, d.yellow, spr::sManLieOnBack);
            int wiggleIn = 1;
            for (first.Behave(); first.Sprite() != spr::sManLieWiggle && wiggleIn < 100; first.Behave()) ++wiggleIn;
            ASSERT_GT(wiggleIn, 2);

            Frames f(d.yellow, kLying);
            Set(d.yellow, kslVar_frame, 0);
            setFleshSprite(d.yellow, d.yellow, spr::sManLieOnBack);
            f.Behave(c.held);
            EXPECT_EQ(f.Var(kslVar_nextState), -1) << c.what << ": before the wiggle";
            for (int n = 2; n < wiggleIn; ++n) f.Behave();
            EXPECT_EQ(f.Sprite(), spr::sManLieOnBack) << c.what;
            f.Behave(c.held);
            EXPECT_EQ(f.Sprite(), spr::sManLieWiggle) << c.what;
            EXPECT_EQ(f.Var(kslVar_nextState), c.request) << c.what;
            EXPECT_EQ(f.Var(kslVar_facingXScale), c.facing) << c.what;
        });
    }
}

}  // namespace
