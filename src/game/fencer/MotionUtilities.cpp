/*
 * Changes speeds and directions by limited steps, so that they reach a goal without passing it.
 * approach is the base for both gravity and friction, which write vspd and hspd. The angle
 * functions work in degrees and take the short way round the circle.
 */
#include "fencer/MotionUtilities.h"

#include <algorithm>
#include <cmath>

#include "modes/GameVariants.h"

namespace ksl {

namespace {

constexpr double kTerminalFall = 8;

// The scripts' mod keeps the dividend's sign; a difference of 180 either
// way gives -180.
double AngleDifference(double a, double b) { return Mod(Mod(a - b, 360) + 540, 360) - 180; }

}  // namespace

double approach(double value, double target, double amount) {
    ScriptTraceScope trace("ksl_Script_approach");
    // The amount must not be negative, or the value moves away from the target. A last step is cut
    // short: 7.9 toward 8 by 0.33 gives 8.
    return Lt(value, target) ? std::min(value + amount, target) : std::max(value - amount, target);
}

void applyGravity(CInstance* self, CInstance* other, double gravity) {
    ScriptTraceScope trace("ksl_Script_applyGravity");
    // Low gravity halves the step, not the top speed: 0.33 becomes 0.165, and the fall still
    // settles at 8.
    double multiplier = lowGravityEnabled(self, other) ? 0.5 : 1;
    if (!Is(self, kslVar_onGround)) {
        // A fall already faster than 8 is slowed toward it: 10 becomes 9.67.
        Set(self, kslVar_vspd, approach(Real(self, kslVar_vspd), kTerminalFall, gravity * multiplier));
    }
}

void applyHorizontalFriction(CInstance* self, CInstance*, double friction) {
    ScriptTraceScope trace("ksl_Script_applyHorizontalFriction");
    Set(self, kslVar_hspd, approach(Real(self, kslVar_hspd), 0, friction));
}

double angle_difference2(double a, double b) {
    ScriptTraceScope trace("ksl_Script_angle_difference2");
    // Adding 540 keeps the second remainder positive: for 10 and 350, -340 + 540 = 200, less 180
    // gives 20.
    return AngleDifference(a, b);
}

double tween(double a, double b) {
    ScriptTraceScope trace("ksl_Script_tween");
    return AngleDifference(a, b);
}

// The short way may cross 0 degrees; the engine wraps what is set into
// 0 to 360.
void turn_toward_direction(CInstance* self, CInstance*, double target, double rate) {
    ScriptTraceScope trace("ksl_Script_turn_toward_direction");
    double dir = Real(self, kslVar_direction), to;
    // More than 180 apart, the short way crosses 0, so the target is moved by a full turn. From
    // 350 toward 10 at rate 15 it becomes 370, and the step to 365 is stored as 5; the next frame
    // lands on 10. Both angles must lie within 0 to 360 for this to hold.
    if (Gt(std::fabs(target - dir), 180)) {
        double wrapped = Gt(target, 180) ? target - 360 : target + 360;
        double step = Gt(target, 180) ? -rate : rate;
        to = Gt(std::fabs(wrapped - dir), rate) ? dir + step : wrapped;
    } else if (Gt(std::fabs(target - dir), rate)) {
        to = Gt(target, dir) ? dir + rate : dir - rate;
    } else {
        to = target;
    }
    Set(self, kslVar_direction, to);
}

}  // namespace ksl

KSL_SCRIPT(approach)
KSL_SCRIPT(applyGravity)
KSL_SCRIPT(applyHorizontalFriction)
KSL_SCRIPT(angle_difference2)
KSL_SCRIPT(tween)
KSL_SCRIPT(turn_toward_direction)
