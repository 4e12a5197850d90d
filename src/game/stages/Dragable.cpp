// Dragable: a segment of the worm's body. Each follows a point one segment
// length behind the segment before it, closing on it in proportion to the
// front segment's speed, so the body trails the front like a rope. The
// front segment, which has no target, steers: it sleeps until a fencer
// touches the zone, then hunts the nearest fencer, leaves in a straight
// line once it has eaten and nobody is left, or makes for the nearest
// ScreenEdge and rests there.
#include <algorithm>

#include "GameCode.h"
#include "fencer/MotionUtilities.h"
#include "match/StepDriver.h"
#include "match/WormSegmentFollowing.h"

using namespace ksl;

namespace {

constexpr double kMaxSpeed = 8;
constexpr double kMostPerStep = 30;  // a follower's move per axis and turn per step
constexpr double kEase = 0.4;        // of the remaining turn, times the speed factor
constexpr double kHuntTurn = 9, kWanderTurn = 7;  // the front's turn limits, degrees per step
constexpr double kAboveFeet = 12;    // it aims this far above a fencer's origin
constexpr double kRestAt = 30;       // how near a ScreenEdge it stops

// Turns the segment toward the aim by a share of the difference, the short way.
void TurnToward(CInstance* self, double aim, double k, double limit) {
    const double d = -tween(Real(self, kslVar_image_angle), aim);
    Add(self, kslVar_image_angle, std::clamp(d * k * kEase, -limit, limit));
}

void SetOff(CInstance* self) {
    Set(self, kslVar_direction, Get(self, kslVar_image_angle));
    Set(self, kslVar_speed, Get(self, kslVar_maxSpeed));
}

void Follow(CInstance* self, CInstance* other, double k) {
    const double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    const double X = Real(self, kslVar_X), Y = Real(self, kslVar_Y);
    Set(self, kslVar_targetDist, Call(kslFunc_point_distance, self, other, x, y, X, Y));
    if (!Gt(Real(self, kslVar_targetDist), 0)) return;
    const double aim = Call(kslFunc_point_direction, self, other, x, y, X, Y).Real();
    Set(self, kslVar_targetAngle, aim);
    TurnToward(self, aim, k, kMostPerStep);
    Set(self, kslVar_x, x + std::clamp((X - x) * k, -kMostPerStep, kMostPerStep));
    Set(self, kslVar_y, y + std::clamp((Y - y) * k, -kMostPerStep, kMostPerStep));
}

void Steer(CInstance* self, CInstance* other, double k) {
    if (Eq(RealOf(obj::GorvathZone, kslVar_active), 0)) {
        Set(self, kslVar_speed, 0);
        return;
    }
    const double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    const double fencer = Call(kslFunc_instance_nearest, self, other, x, y, obj::Man).Real();
    if (!Eq(fencer, kNoone)) {
        const double aim = Call(kslFunc_point_direction, self, other, x, y, RealOf(fencer, kslVar_x),
                                RealOf(fencer, kslVar_y) - kAboveFeet)
                               .Real();
        TurnToward(self, aim, k, kHuntTurn);
        SetOff(self);
    } else if (IsOf(obj::GorvathHead, kslVar_eaten)) {
        SetOff(self);  // leaving, straight on
    } else {
        const double edge = Call(kslFunc_instance_nearest, self, other, x, y, obj::ScreenEdge).Real();
        if (!Eq(edge, kNoone)) {
            const double ex = RealOf(edge, kslVar_x), ey = RealOf(edge, kslVar_y);
            if (Lt(Call(kslFunc_point_distance, self, other, x, y, ex, ey).Real(), kRestAt)) {
                Set(self, kslVar_speed, 0);
            } else {
                TurnToward(self, Call(kslFunc_point_direction, self, other, x, y, ex, ey).Real(), k, kWanderTurn);
                SetOff(self);
            }
        }
    }
    // The face mirrors while the worm goes left and keeps its last look
    // while it goes straight up or down.
    const double hspeed = Real(self, kslVar_hspeed);
    if (Gt(hspeed, 0)) SetEach(self, other, obj::GorvathHead, kslVar_headYScale, 1);
    if (Lt(hspeed, 0)) SetEach(self, other, obj::GorvathHead, kslVar_headYScale, -1);
}

}  // namespace

void ksl_Object_Dragable_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_targetObj, kNoone);
    Set(self, kslVar_X, Get(self, kslVar_x));
    Set(self, kslVar_Y, Get(self, kslVar_y));
    Set(self, kslVar_targetDist, -1);
    Set(self, kslVar_targetAngle, 0);
    Set(self, kslVar_maxSpeed, kMaxSpeed);
    Set(self, kslVar_holdSpeed, 0);
    Set(self, kslVar_bgFrame, Call(kslFunc_irandom, self, other, 3));  // unread; the draw still counts
}

// While paused the front parks its speed; the first step after takes it back.
void ksl_Object_Dragable_Step_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (paused(self, other)) {
        if (Gt(Real(self, kslVar_speed), 0)) {
            Set(self, kslVar_holdSpeed, Get(self, kslVar_speed));
            Set(self, kslVar_speed, 0);
        }
        return;
    }
    if (Gt(Real(self, kslVar_holdSpeed), 0)) {
        Set(self, kslVar_speed, Get(self, kslVar_holdSpeed));
        Set(self, kslVar_holdSpeed, 0);
    }
    updateTargetXY(self, other);
    const double oldX = Real(self, kslVar_x);
    const double front = Call(kslFunc_ds_list_find_value, self, other, RealOf(obj::Gorvath, kslVar_parts), 0).Real();
    const double k = RealOf(front, kslVar_speed) / RealOf(front, kslVar_maxSpeed) * 0.5;
    if (!True(Real(self, kslVar_targetObj))) {
        Steer(self, other, k);
        return;
    }
    Follow(self, other, k);
    const double x = Real(self, kslVar_x);
    if (Gt(x, oldX)) Set(self, kslVar_image_yscale, 0.8);
    if (Lt(x, oldX)) Set(self, kslVar_image_yscale, -0.8);
}
