// Gravity, friction and the motion utilities.
#include <gtest/gtest.h>

#include "fencer/MotionUtilities.h"
#include "game/Level.h"

namespace {

using namespace gametest;
using namespace ksl;

// approach stops at the target when the step would pass it: from 2 toward -1 by 5 gives -1. The
// angle functions take the first angle minus the second, wrapped to at least -180 and below 180,
// so half a turn comes out as -180 in either order.
TEST(MotionUtilities, NumbersAndAngles) {
    struct Case {
        // Computed while the table is built, with no game running.
        double got, expected;
        const char* what;
    } const cases[] = {
        {approach(3, 5, 0.5), 3.5, "approach(3, 5, 0.5)"},
        {approach(4.8, 5, 0.5), 5, "approach(4.8, 5, 0.5)"},
        {approach(5, 5, 0.5), 5, "approach(5, 5, 0.5)"},
        {approach(-2, 0, 0.75), -1.25, "approach(-2, 0, 0.75)"},
        {approach(2, -1, 5), -1, "approach(2, -1, 5)"},
        {angle_difference2(10, 350), 20, "angle_difference2(10, 350)"},
        {angle_difference2(350, 10), -20, "angle_difference2(350, 10)"},
        {angle_difference2(0, 180), -180, "angle_difference2(0, 180)"},
        {angle_difference2(180, 0), -180, "angle_difference2(180, 0)"},
        {angle_difference2(-370, 0), -10, "angle_difference2(-370, 0)"},
        {tween(10, 350), 20, "tween(10, 350)"},
        {tween(350, 10), -20, "tween(350, 10)"},
        {tween(0, 180), -180, "tween(0, 180)"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

// Each case on a fencer in rPlayground; low gravity counts in flow 4.
TEST(MotionUtilities, GravityFrictionAndTurning) {
    enum Kind { Gravity, Friction, Turn };
    struct Case {
        Kind kind;
        bool onGround, lowGravity;
        // target is read by Turn alone; the other kinds leave it 0.
        double before, amount, target, after;
    } const cases[] = {
        {Gravity, false, false, 7.8, 0.5, 0, 8},   {Gravity, false, false, 9, 0.5, 0, 8.5},
        {Gravity, false, true, 0, 0.5, 0, 0.25},   {Gravity, true, false, 3, 0.5, 0, 3},
        {Gravity, false, false, -4, 0.5, 0, -3.5}, {Friction, false, false, -0.1, 0.2, 0, 0},
        {Friction, true, false, 1, 0.2, 0, 0.8},   {Turn, false, false, 2, 5, 350, 357},
        {Turn, false, false, 88, 5, 90, 90},       {Turn, false, false, 350, 5, 10, 355},
        {Turn, false, false, 10, 5, 350, 5},       {Turn, false, false, 100, 5, 300, 95},
    };
    for (const Case& c : cases) {
        double after = 0;
        // Flow is 4 either way, so the low-gravity row differs by its flag alone: 0.5 then adds
        // 0.25.
        std::string system = c.lowGravity ? "{\"flow\": 4, \"lowGravity\": 1}" : "{\"flow\": 4}";
        RunGame(Playground(1, {Put("YellowPlayer", 100, 100)}, system), [&] {
            CInstance* man = First(obj::YellowPlayer);
            Set(man, kslVar_onGround, c.onGround ? 1 : 0);
            switch (c.kind) {
            case Gravity:
                Set(man, kslVar_vspd, c.before);
                // In the air vspd moves toward 8 from either side: 7.8 stops at 8 and 9 comes back
                // to 8.5. On the ground it stays as it was.
                applyGravity(man, man, c.amount);
                after = Real(man, kslVar_vspd);
                break;
            case Friction:
                Set(man, kslVar_hspd, c.before);
                // Friction works on the ground and in the air, and ends at 0 without reversing the
                // motion: -0.1 by 0.2 gives 0, not 0.1.
                applyHorizontalFriction(man, man, c.amount);
                after = Real(man, kslVar_hspd);
                break;
            case Turn:
                Set(man, kslVar_direction, c.before);
                // The turn takes the shorter way and wraps at 0: from 2 toward 350 is -12, so a
                // step of 5 gives -3, kept as 357.
                turn_toward_direction(man, man, c.target, c.amount);
                after = Real(man, kslVar_direction);
                break;
            }
        });
        // The rows have no names, so a failure gives the row's index, counted from 0.
        EXPECT_NEAR(after, c.after, 1e-4) << "case " << (&c - cases) << " from " << c.before;
    }
}

}  // namespace
