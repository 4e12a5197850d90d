/*
 * Works out where a worm segment belongs from the position and angle of the object it follows,
 * keeps that in X, Y, and on a snap copies it to x, y.
 */
#include "match/WormSegmentFollowing.h"

namespace ksl {

void updateTargetXY(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_updateTargetXY");
    double target = Real(self, kslVar_targetObj);
    // Without a target the segment's own position is the goal, so a snap does not move it.
    if (!True(target)) {
        Set(self, kslVar_X, Get(self, kslVar_x));
        Set(self, kslVar_Y, Get(self, kslVar_y));
        return;
    }
    double length = RealOf(obj::Gorvath, kslVar_segmentLength);
    // Half a turn points behind the target: at angle 0 and length 10 the offset is (-10, 0).
    double angle = RealOf(target, kslVar_image_angle) + 180;
    Set(self, kslVar_X, RealOf(target, kslVar_x) + Call(kslFunc_lengthdir_x, self, other, length, angle).Real());
    Set(self, kslVar_Y, RealOf(target, kslVar_y) + Call(kslFunc_lengthdir_y, self, other, length, angle).Real());
}

void snapToTarget(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_snapToTarget");
    updateTargetXY(self, other);
    Set(self, kslVar_x, Get(self, kslVar_X));
    Set(self, kslVar_y, Get(self, kslVar_Y));
    // Applied even without a target; updateTargetXY leaves targetAngle alone.
    Set(self, kslVar_image_angle, Get(self, kslVar_targetAngle));
}

}  // namespace ksl

KSL_SCRIPT(updateTargetXY)
KSL_SCRIPT(snapToTarget)
