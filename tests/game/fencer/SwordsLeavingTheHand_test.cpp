// A fencer's sword leaving the hand and coming back: drop_weapon, the
// throw with its two states, and picking a lying sword up.
#include <gtest/gtest.h>

#include <functional>

#include "Object/Instance_Main.h"
#include "fencer/DroppingThrowingAndDisarming.h"
#include "fencer/FencerStatesAndStances.h"
#include "fencer/PickingUpSwords.h"
#include "fencer/WeaponTypeAndStancePositions.h"
#include "game/fencer/Duel.h"
#include "support/DialogCapture.h"

namespace {

using namespace gametest;
using namespace ksl;

double HeldType(CInstance* fencer) { return RealOf(Real(fencer, kslVar_weapon), kslVar_type); }

// ---- drop_weapon ----------------------------------------------------------------------------

// The sword falls from the hand with the fencer's speed and 2 more of rise.
TEST(DropWeapon, TheSwordFallsWithTheFencersSpeed) {
    InDuel([](Duel& d) {
        Set(d.yellow, kslVar_hspd, 1.5);
        Set(d.yellow, kslVar_vspd, 0.5);
        double weapon = Real(d.yellow, kslVar_weapon);
        SetOf(weapon, kslVar_x, 158);
        SetOf(weapon, kslVar_y, 131);
        SetOf(weapon, kslVar_image_xscale, -1);
        double dropped = drop_weapon(d.yellow, d.yellow, Id(d.yellow));
        ASSERT_TRUE(Builtin("instance_exists", dropped).True());
        EXPECT_EQ(RealOf(dropped, kslVar_x), 158);
        EXPECT_EQ(RealOf(dropped, kslVar_y), 131);
        EXPECT_EQ(RealOf(dropped, kslVar_hspd), 1.5);
        EXPECT_EQ(RealOf(dropped, kslVar_vspd), -1.5);
        EXPECT_EQ(RealOf(dropped, kslVar_image_xscale), -1);
        EXPECT_EQ(RealOf(dropped, kslVar_type), 2);
        EXPECT_EQ(HeldType(d.yellow), 1);
    });
}

// What drop_weapon answers for an unarmed fencer, a dead id, another object
// and no argument at all; none of them drops anything.
TEST(DropWeapon, OnlyALiveArmedFencerDrops) {
    InDuel([](Duel& d) {
        ConsoleLines console;
        ShownDialogs().clear();
        Arm(d.orange, 1);
        EXPECT_EQ(drop_weapon(d.yellow, d.yellow, Id(d.orange)), kNoone);
        EXPECT_EQ(drop_weapon(d.yellow, d.yellow, 987654), 0);
        EXPECT_EQ(console.Count("probably didn't mean 0"), 1);
        EXPECT_EQ(drop_weapon(d.yellow, d.yellow, Id(First(obj::Match))), 0);
        Script(ksl_Script_drop_weapon, d.yellow, d.yellow);
        std::vector<std::string> shown;
        for (const ShownDialog& s : ShownDialogs()) shown.push_back(s.text);
        EXPECT_EQ(shown, (std::vector<std::string>{"not a player obj!!", "need to say who drops!!", "not a player obj!!"}));
        EXPECT_EQ(InstanceCount(obj::DroppedWeapon), 0);
        EXPECT_EQ(HeldType(d.yellow), 2);
    });
}

// ---- The throw ------------------------------------------------------------------------------

// The thrower turns to the opponent, throws at 4 plus a quarter of its own
// speed from its hand's x, 25 above its feet, and is pushed 1.5 that way.
TEST(ThrowSword, FliesAtFourPlusAQuarterOfTheThrowersSpeed) {
    struct Case {
        double hspd, facing, swordSpeed, after;
    } const cases[] = {{0, 1, 4, 1.5}, {2, 1, 4.5, 3.5}, {0, -1, 4, 1.5}, {-2, -1, 3.5, -0.5}};
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            Set(d.yellow, kslVar_hspd, c.hspd);
            Set(d.yellow, kslVar_facingXScale, c.facing);
            throwSword(d.yellow, d.yellow);
            CInstance* sword = First(obj::YellowFlyingWeapon);
            ASSERT_NE(sword, nullptr);
            EXPECT_EQ(Real(sword, kslVar_hspd), c.swordSpeed) << c.hspd;
            EXPECT_EQ(Real(sword, kslVar_type), 2);
            EXPECT_EQ(Real(sword, kslVar_playerIndex), 1);
            EXPECT_EQ(Real(sword, kslVar_x), 158) << "8 ahead of the body, facing the opponent";
            EXPECT_EQ(Real(sword, kslVar_y), 125);
            EXPECT_EQ(Real(d.yellow, kslVar_hspd), c.after) << c.hspd;
            EXPECT_EQ(Real(d.yellow, kslVar_facingXScale), 1);
            EXPECT_EQ(HeldType(d.yellow), 1);
            EXPECT_EQ(d.Heard(snd::sfxThrowSword), 1);
            EXPECT_EQ(d.Heard(snd::sfxThrowBreath), 1);
        });
    }
}

// The throwing states, asked of yellow at its first step: what it holds
// and its state after each step.
struct Throw {
    std::vector<double> states, held, thrown;
};

Throw RunThrow(double state, const std::string& yellow, int frames, double type = 2) {
    Throw t;
    RunGame(Playground(frames, {Floor(150), Put("YellowPlayer", 150, 150, yellow),
                                Put("OrangePlayer", 250, 150)}),
            [&] {
                Arm(First(obj::YellowPlayer), type);
                Arm(First(obj::OrangePlayer));
                Set(First(obj::YellowPlayer), kslVar_nextState, state);
            },
            [&](const sim::SimStep&) {
                CInstance* y = First(obj::YellowPlayer);
                t.states.push_back(Real(y, kslVar_state));
                t.held.push_back(HeldType(y));
                t.thrown.push_back(InstanceCount(obj::FlyingWeapon));
            });
    return t;
}

// Standing, the sword leaves in the state's fifth frame (0.7 a frame first
// passes 3 at 3.5) and the animation's end in the 18th runs.
TEST(ThrowingStates, AStandingThrowReleasesInItsFifthFrame) {
    Throw t = RunThrow(st::throwingWeapon, "", 20);
    EXPECT_EQ(t.thrown[3], 0);
    EXPECT_EQ(t.held[3], 2);
    EXPECT_EQ(t.thrown[4], 1);
    EXPECT_EQ(t.held[4], 1);
    EXPECT_EQ(t.states[17], st::throwingWeapon);
    EXPECT_EQ(t.states[18], st::run);
}

// With an empty hand the whole animation plays and nothing is thrown.
TEST(ThrowingStates, AnEmptyHandThrowsNothing) {
    Throw t = RunThrow(st::throwingWeapon, "", 20, 1);
    EXPECT_EQ(t.thrown.back(), 0);
    EXPECT_EQ(t.states[18], st::run);
}

// Pushed off an edge (here: in the air from the start), a standing thrower
// falls with its sword; a mid-air thrower landing before the release gets
// up with its sword.
TEST(ThrowingStates, LeavingOrReachingTheGroundKeepsTheSword) {
    Throw off = RunThrow(st::throwingWeapon, "\"y\": 100", 3);
    EXPECT_EQ(off.states[1], st::fallingHeadFirst);
    EXPECT_EQ(off.held.back(), 2);
    EXPECT_EQ(off.thrown.back(), 0);

    Throw landing = RunThrow(st::throwingWeaponMidAir, "\"y\": 149", 6);
    size_t landed = 0;
    while (landed < landing.states.size() && landing.states[landed] == st::throwingWeaponMidAir) ++landed;
    ASSERT_LT(landed, landing.states.size());
    EXPECT_LT(landed, 4u) << "before the release";
    EXPECT_EQ(landing.states[landed], st::gettingUp);
    EXPECT_EQ(landing.held.back(), 2);
    EXPECT_EQ(landing.thrown.back(), 0);

    Throw high = RunThrow(st::throwingWeaponMidAir, "\"y\": 40", 12);
    EXPECT_EQ(high.thrown[4], 1);
    EXPECT_EQ(high.held[4], 1);
    EXPECT_EQ(high.states[9], st::fallingHeadFirst);
}

// ---- Picking up -----------------------------------------------------------------------------

// A lying sword under the body goes to the hand, in the low stance, with
// its sound; with none nothing changes; of two only the first is taken.
TEST(PickingUp, TheFirstLyingSwordUnderTheBodyIsTaken) {
    InDuel([](Duel& d) {
        Arm(d.yellow, 1);
        Set(d.yellow, kslVar_stance, st::medStance);
        tryToPickup(d.yellow, d.yellow);
        EXPECT_EQ(HeldType(d.yellow), 1);
        EXPECT_EQ(d.Sounds(), 0);

        Create(obj::PickupContainer, 145, 149);
        Create(obj::PickupContainer, 147, 149);
        const double found = find_overlapping_PickupContainer(d.yellow, d.yellow, Real(d.yellow, kslVar_flesh));
        d.log->clear();
        tryToPickup(d.yellow, d.yellow);
        EXPECT_EQ(HeldType(d.yellow), 2);
        EXPECT_EQ(Real(d.yellow, kslVar_stance), st::loStance);
        EXPECT_FALSE(Builtin("instance_exists", found).True());
        EXPECT_EQ(InstanceCount(obj::PickupContainer), 1);
        EXPECT_EQ(d.Heard(snd::sfxPickUpSword), 1);
    });
}

// The sprite of a loose sword: sFlyingSword for a sword, otherwise as it was.
TEST(PickingUp, ALooseSwordShowsTheFlyingSwordOnlyForASword) {
    InDuel([](Duel&) {
        CInstance* loose = Create(obj::DroppedWeapon, 100, 50);
        Set(loose, kslVar_sprite_index, spr::sSword);
        Set(loose, kslVar_type, 1);
        pick_droppedWeapon_graphic(loose, loose);
        EXPECT_EQ(Real(loose, kslVar_sprite_index), spr::sSword);
        Set(loose, kslVar_type, 2);
        pick_droppedWeapon_graphic(loose, loose);
        EXPECT_EQ(Real(loose, kslVar_sprite_index), spr::sFlyingSword);
    });
}

}  // namespace
