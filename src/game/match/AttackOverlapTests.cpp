/*
 * Decides whether an attack touches its target by reducing it to one or two line segments for the
 * engine's collision_line. Every overlap test measures the instance passed to it, not self; self
 * matters as the instance left out of the collision. The held-blade test also moves the Line
 * instances onto its stair segment. findPerch stands apart: it picks a respawn point at random and
 * writes to its caller.
 */
#include "match/AttackOverlapTests.h"

#include <cmath>

#include "fencer/FencerCollisionWithTheLevel.h"

namespace ksl {

namespace {

// Degrees; GameMaker's directions grow counter-clockwise.
constexpr double kStairTilt = 25;

// The trailing 1, 1 are collision_line's precise and notme flags. A miss is kNoone, which is not
// 0, so the result has to be compared instead of tested for truth.
bool Segment(CInstance* self, CInstance* other, double x1, double y1, double x2, double y2, double target) {
    return !Eq(Call(kslFunc_collision_line, self, other, x1, y1, x2, y2, target, 1, 1).Real(), kNoone);
}

double LengthdirX(CInstance* self, CInstance* other, double length, double direction) {
    return Call(kslFunc_lengthdir_x, self, other, length, direction).Real();
}
// Negative for a direction pointing up, since y grows downwards: length 10 at 90 degrees gives
// -10.
double LengthdirY(CInstance* self, CInstance* other, double length, double direction) {
    return Call(kslFunc_lengthdir_y, self, other, length, direction).Real();
}

// A fencer's reach: from its origin's column, `ahead` pixels the way it
// faces, `up` pixels above its feet.
bool Reach(CInstance* self, CInstance* other, double fencer, double ahead, double up, double target) {
    double x = RealOf(fencer, kslVar_x), y = RealOf(fencer, kslVar_y) - up;
    // With x 100, ahead 17 and a facingXScale of -1 the segment runs level from 100 to 83.
    return Segment(self, other, x, y, x + RealOf(fencer, kslVar_facingXScale) * ahead, y, target);
}

} // namespace

bool check_HeldWeapon_overlap(CInstance* self, CInstance* other, double weapon, double target) {
    ScriptTraceScope trace("ksl_Script_check_HeldWeapon_overlap");
    // sprite_width carries the sign of image_xscale, so a mirrored blade has a negative length and
    // its level segment runs left.
    double length = RealOf(weapon, kslVar_sprite_width);
    double sprite = RealOf(weapon, kslVar_sprite_index);
    // The tilted stair images are measured as the straight sword.
    if (Eq(sprite, spr::sSwordUpStairs) || Eq(sprite, spr::sSwordDownStairs)) {
        length = Call(kslFunc_sprite_get_width, self, other, spr::sSword).Real();
    }
    double x = RealOf(weapon, kslVar_x), y = RealOf(weapon, kslVar_y);
    if (!isOnStairs(self, other, RealOf(weapon, kslVar_mother))) {
        // The fifth next to the origin is left out: at x 100, a length of 40 tests 108 to 140 and
        // a length of -40 tests 92 to 60.
        return Segment(self, other, x + length * 0.2, y, x + length, y, target);
    }

    // On stairs the direction already says which way the blade points; a negative length would
    // flip the segment to the far side of the origin.
    double reach = std::fabs(length);
    double toTip =
        Call(kslFunc_point_direction, self, other, x, y, Of(weapon, kslVar_tipX), Of(weapon, kslVar_tipY))
            .Real();
    // The sum may pass 360, as 350 + 25 = 375, which the lengthdir functions treat like 15.
    double direction =
        static_cast<float>(toTip) + static_cast<float>(kStairTilt); // summed in single precision
    double x1 = x + LengthdirX(self, other, reach * 0.2, direction);
    double y1 = y + LengthdirY(self, other, reach * 0.2, direction);
    double x2 = x + LengthdirX(self, other, reach, direction);
    double y2 = y + LengthdirY(self, other, reach, direction);
    // Inside the loop self is a Line, so the ends are computed beforehand into locals. After it
    // self is the caller again, which the final test relies on to leave out the right instance.
    for (With w(self, other, obj::Line); w.Next();) {
        Set(self, kslVar_x, x1);
        Set(self, kslVar_y, y1);
        Set(self, kslVar_xx, x2);
        Set(self, kslVar_yy, y2);
    }
    return Segment(self, other, x1, y1, x2, y2, target);
}

bool check_FlyingWeapon_overlap(CInstance* self, CInstance* other, double weapon, double target) {
    ScriptTraceScope trace("ksl_Script_check_FlyingWeapon_overlap");
    // The origin is taken as the blade's middle. A width of 40 at angle 90 around (100, 100) tests
    // from (100, 120) to (100, 80).
    double half = RealOf(weapon, kslVar_sprite_width) / 2, angle = RealOf(weapon, kslVar_image_angle);
    double x = RealOf(weapon, kslVar_x), y = RealOf(weapon, kslVar_y);
    if (Segment(self, other, x + LengthdirX(self, other, -half, angle),
                y + LengthdirY(self, other, -half, angle), x + LengthdirX(self, other, half, angle),
                y + LengthdirY(self, other, half, angle), target)) {
        return true;
    }
    // Tried only when the blade misses. The bottom line is read as the weapon stores it; nothing
    // here updates it.
    double bottom = RealOf(weapon, kslVar_bottomLineY);
    return Segment(self, other, RealOf(weapon, kslVar_bottomLineX1), bottom,
                   RealOf(weapon, kslVar_bottomLineX2), bottom, target);
}

bool check_PickupContainer_overlap(CInstance* self, CInstance* other, double container, double target) {
    ScriptTraceScope trace("ksl_Script_check_PickupContainer_overlap");
    // A container that no longer exists counts as a miss, and is checked before its fields are
    // read.
    if (!Exists(self, other, container)) {
        Call(kslFunc_show_debug_message, self, other, "no container!!");
        return false;
    }
    // The origin is taken as the left end: a container at x 200, 32 wide, tests 200 to 232.
    double x = RealOf(container, kslVar_x), y = RealOf(container, kslVar_y) - 3;
    return Segment(self, other, x, y, x + RealOf(container, kslVar_sprite_width), y, target);
}

bool check_punch_overlap(CInstance* self, CInstance* other, double fencer, double target) {
    ScriptTraceScope trace("ksl_Script_check_punch_overlap");
    return Reach(self, other, fencer, 17, 25, target);
}

// At the height of the punch but 5 pixels longer.
bool check_kick_overlap(CInstance* self, CInstance* other, double fencer, double target) {
    ScriptTraceScope trace("ksl_Script_check_kick_overlap");
    return Reach(self, other, fencer, 22, 25, target);
}

// As long as the punch but 17 pixels lower.
bool check_sweep_overlap(CInstance* self, CInstance* other, double fencer, double target) {
    ScriptTraceScope trace("ksl_Script_check_sweep_overlap");
    return Reach(self, other, fencer, 17, 8, target);
}

bool check_divekick_overlap(CInstance* self, CInstance* other, double mask, double target) {
    ScriptTraceScope trace("ksl_Script_check_divekick_overlap");
    double x = RealOf(mask, kslVar_x), y = RealOf(mask, kslVar_y);
    // A slanted segment: a mask at (100, 50) with image_xscale 1 tests from (100, 53) to (107,
    // 47), and with -1 it ends at x 93.
    return Segment(self, other, x, y + 3, x + RealOf(mask, kslVar_image_xscale) * 7, y - 3, target);
}

bool checkGroundPoundOverlap(CInstance* self, CInstance* other, double mask, double target) {
    ScriptTraceScope trace("ksl_Script_checkGroundPoundOverlap");
    double x = RealOf(mask, kslVar_x), y = RealOf(mask, kslVar_y);
    // Vertical and centred on the mask's origin, so facing plays no part.
    return Segment(self, other, x, y - 3, x, y + 3, target);
}

double findPerch(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_findPerch");
    double px = Call(kslFunc_random_range, self, other, 0, Get(self, kslVar_room_width)).Real();
    double py = Call(kslFunc_random_range, self, other, 0, Real(self, kslVar_room_height) * 0.5).Real();
    // Only the random point is confined to the upper half; a respawn point further down is still
    // chosen when it is the nearest.
    double perch = Call(kslFunc_instance_nearest, self, other, px, py, obj::RespawnPoint).Real();
    // Set before the perch is checked, so the caller gets a new altitude even when it is its own
    // perch.
    Set(self, kslVar_idealAltitude, Call(kslFunc_random_range, self, other, 12, 150));
    return Exists(self, other, perch) ? perch : Id(self);
}

} // namespace ksl

using namespace ksl;

KSL_SCRIPT(check_HeldWeapon_overlap)
KSL_SCRIPT(check_FlyingWeapon_overlap)
KSL_SCRIPT(check_PickupContainer_overlap)
KSL_SCRIPT(check_punch_overlap)
KSL_SCRIPT(check_kick_overlap)
KSL_SCRIPT(check_sweep_overlap)
KSL_SCRIPT(check_divekick_overlap)
KSL_SCRIPT(checkGroundPoundOverlap)
KSL_SCRIPT(findPerch)
