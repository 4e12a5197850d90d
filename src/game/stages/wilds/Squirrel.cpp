// Squirrel: a critter of the wilds and the title screen that scurries
// toward a random spot, now and then hops or sits still for a while, turns
// when it runs into a wall, and shows how it moves in its sprite. It moves
// with the simple bodies' physics on the engine's begin and end steps, not
// in the match frame, and freezes while the game is paused. Its random
// draws come from the shared generator.
#include <algorithm>
#include <cmath>

#include "GameCode.h"
#include "fencer/PhysicsStep.h"
#include "match/GeneralUtilities.h"
#include "match/StepDriver.h"

using namespace ksl;

namespace {

constexpr double kAccel = 0.1, kGravity = 0.12, kDamping = 0.99;
constexpr double kMaxH = 1, kMaxV = 2.5;
constexpr double kNear = 64, kMargin = 200;

double RandomTarget(CInstance* self, CInstance* other) {
    return Call(kslFunc_random, self, other, Real(self, kslVar_room_width)).Real();
}

// Runs toward its target on the ground: accelerates, may hop, may sit down
// for a while; while it sits it slows to a stop.
void OnTheGround(CInstance* self, CInstance* other) {
    double hspd = Real(self, kslVar_hspd);
    if (Gt(Real(self, kslVar_waitTimer), 0.5)) {
        Add(self, kslVar_waitTimer, -1);
        Set(self, kslVar_hspd, hspd * 0.97);
        return;
    }
    const double target = Real(self, kslVar_targetX), x = Real(self, kslVar_x);
    if (Lt(target, x)) hspd -= kAccel;
    if (Gt(target, x)) hspd += kAccel;
    Set(self, kslVar_hspd, hspd);
    if (Gt(std::fabs(hspd), 0.125) && True(prob(2))) {
        Set(self, kslVar_vspd, -Call(kslFunc_random_range, self, other, 0.2, 2.25).Real());
    }
    if (True(prob(0.5))) Set(self, kslVar_waitTimer, Call(kslFunc_random_range, self, other, 60, 120));
}

// The sprite and animation speed that show how it moves.
void ShowMotion(CInstance* self) {
    const double hspd = Real(self, kslVar_hspd), speed = std::fabs(hspd);
    if (!Is(self, kslVar_onGround)) {
        Set(self, kslVar_sprite_index, spr::sprSquirrelJump);
        const double frames = Real(self, kslVar_image_number);
        Set(self, kslVar_image_index, frames * 0.5 + (Real(self, kslVar_vspd) / kMaxV) * frames * 0.5);
    } else if (Gt(speed, 0)) {
        Set(self, kslVar_sprite_index, Gt(speed, kMaxH * 0.3) ? spr::sprSquirrelRun : spr::sprSquirrelWalk);
        Set(self, kslVar_imageSpeed, speed * 0.25);
    } else {
        Set(self, kslVar_sprite_index, spr::sprSquirrelStand);
        Set(self, kslVar_imageSpeed, 0.4);
    }
}

}  // namespace

void ksl_Object_Squirrel_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    Set(self, kslVar_targetX, RandomTarget(self, other));
    Set(self, kslVar_waitTimer, 0);
    Set(self, kslVar_imageSpeed, 0);
    Set(self, kslVar_image_blend, Call(kslFunc_make_color_hsv, self, other, 15, 40, 200));
}

void ksl_Object_Squirrel_Step_1(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (!paused(self, other)) grandmaPhysicsBeginStep(self, other);
}

void ksl_Object_Squirrel_Step_2(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (paused(self, other)) {
        Set(self, kslVar_image_speed, 0);
        return;
    }
    Set(self, kslVar_image_speed, Real(self, kslVar_imageSpeed));
    if (Lt(std::fabs(Real(self, kslVar_x) - Real(self, kslVar_targetX)), kNear)) {
        const double width = Real(self, kslVar_room_width);
        Set(self, kslVar_targetX, Call(kslFunc_random_range, self, other, kMargin, width - kMargin));
    }
    if (Is(self, kslVar_onGround)) {
        OnTheGround(self, other);
    } else {
        Add(self, kslVar_vspd, kGravity);
    }
    const double hspd = Real(self, kslVar_hspd);
    if (Gt(hspd, 0)) Set(self, kslVar_image_xscale, 1);
    if (Lt(hspd, 0)) Set(self, kslVar_image_xscale, -1);
    Set(self, kslVar_hspd, std::clamp(hspd * kDamping, -kMaxH, kMaxH));
    Set(self, kslVar_vspd, std::clamp(Real(self, kslVar_vspd) * kDamping, -kMaxV, kMaxV));
    ShowMotion(self);
    grandmaPhysicsEndStep(self, other);
}

// Blocked sideways: from a standstill, toward anywhere in the room.
void ksl_Object_Squirrel_Other_10(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_targetX, RandomTarget(self, other));
    Set(self, kslVar_hspd, 0);
}

// Out of the room on one side, back in on the other, both ways. The
// engine's wrap action goes by the built-in motion, which a squirrel never
// has (it moves by its own hspd and vspd), so it wraps by where it is.
void ksl_Object_Squirrel_Other_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_move_wrap, self, other, true, true, 0);
}
