// The passive forces per state, and the choice between the thrust and the
// sword butt.
#include <gtest/gtest.h>

#include "fencer/FencerStatesAndStances.h"
#include "fencer/LungeOrSwordButt.h"
#include "fencer/StateFriction.h"
#include "game/fencer/Duel.h"

namespace {

using namespace gametest;
using namespace ksl;

// Each row is one direct call of stateFriction with no state entry and no physics step, so before
// and after differ by a single frame's force.
TEST(StateFriction, RecipesPerState) {
    struct Case {
        double state, hspd, vspd;
        bool onGround, bladeInBody, armed;
        // The speeds left after that one frame. Falling adds 0.33 to vspd, so jumpUp goes from -2
        // to -1.67; stabbedMidAir gets a quarter of it, 1 to 1.0825; dropDown would reach 8.13
        // from 7.8 but stops at 8.
        double hspdAfter, vspdAfter;
    } const cases[] = {
        {st::fencing, 2.5, 0, true, false, true, 2.4, 0},
        {st::fencing, 2.5, 0, true, true, true, 0.9, 0},
        {29.7, 2.5, 0, true, false, true, 2.4, 0},
        {st::slide, 3.4, 0, true, false, true, 3.3, 0},
        {st::jumpUp, 3, -2, true, false, true, 2.48, -2},   // on the ground: no gravity
        {st::jumpUp, 3, -2, false, false, false, 2.88, -1.67},
        {st::run, -2.8, 0, true, false, true, -2.5, 0},
        {st::run, -2.8, 0, true, false, false, -2.8, 0},
        {st::crawl, 0.5, 0, true, false, true, 0.5, 0},
        {st::crawl, -1.5, 0, true, false, true, -1, 0},
        {st::stabbedMidAir, 2, 1, false, false, true, 2, 1.0825},
        {st::dropDown, 0, 7.8, false, false, true, 0, 8},
        {st::evaporate, 2, 1, false, false, true, 0, 1},
        {st::throwingWeaponMidAir, 2.7, 0, false, false, true, 2.5, 0.33},
        {st::unarmedStance, -2.5, 0, true, false, false, -1.9, 0},
        {6, 2, 3, false, false, true, 2, 3},
        {-0.5, 2, 3, false, false, true, 2, 3},
        {st::trippingForward, 2, 3, false, false, true, 2, 3},
    };
    for (const Case& c : cases) {
        InDuel([&](Duel& d) {
            CInstance* y = d.yellow;
            Set(y, kslVar_hspd, c.hspd);
            Set(y, kslVar_vspd, c.vspd);
            Set(y, kslVar_onGround, c.onGround);
            Set(y, kslVar_swordCollision, c.bladeInBody);
            // 2 gives the fencer a sword and 1 leaves it without; a run at -2.8 slows to -2.5 only
            // with the sword.
            Arm(y, c.armed ? 2 : 1);
            // The state goes in as an argument, so fractional values can be tried too: 29.7 gives
            // the same result as fencing, and -0.5 changes nothing.
            stateFriction(y, y, c.state);
            EXPECT_NEAR(Real(y, kslVar_hspd), c.hspdAfter, 1e-12) << c.state << " from " << c.hspd;
            EXPECT_NEAR(Real(y, kslVar_vspd), c.vspdAfter, 1e-12) << c.state << " from " << c.vspd;
        });
    }
}

// Orange stands `dx` ahead of yellow (x 150); yellow attacks.
TEST(LungeOrSwordButt, ButtOnlyAStandingOpponentClose) {
    // The butt needs a horizontal distance under 16 px on either side: 15.9 and -15.9 punch,
    // exactly 16 lunges.
    struct Case {
        double dx, dy;
        // Appended after the base state 29, so a row's own "state" has to win over it. The
        // nextState row keeps 29: a pending request alone is enough to rule out the butt.
        const char* orange;  // orange's variables
        double attack;
    } const cases[] = {
        {15.9, 0, "", st::punching},
        {16, 0, "", st::lunging},
        {-15.9, 0, "", st::punching},
        {5, 0, "\"onGround\": 0", st::lunging},
        {5, 0, "\"state\": 9", st::lunging},
        {5, 0, "\"state\": 58", st::lunging},
        {5, 0, "\"state\": 65", st::lunging},
        {5, 0, "\"nextState\": 66", st::lunging},
        {10, -40, "", st::punching},  // on a ledge above: height plays no part
    };
    for (const Case& c : cases) {
        InDuel(
            [&](Duel& d) {
                Set(d.orange, kslVar_x, 150 + c.dx);
                Set(d.orange, kslVar_y, 150 + c.dy);
                EXPECT_EQ(lungeOrSwordButt(d.yellow, d.yellow), c.attack) << c.dx << " " << c.orange;
            },
            "", std::string("\"state\": 29") + (*c.orange ? ", " : "") + c.orange);
    }
    // With orange gone there is no distance to measure, and the choice falls to the lunge.
    InDuel([](Duel& d) {
        Builtin("instance_destroy", Id(d.orange));
        EXPECT_EQ(lungeOrSwordButt(d.yellow, d.yellow), st::lunging) << "no opponent";
    });
}

}  // namespace
