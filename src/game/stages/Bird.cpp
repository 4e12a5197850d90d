// Bird: a small bird of the castle and the menu rooms. It flies toward a
// perch point chosen now and then (the respawn point nearest a random spot
// in the room's upper half, raised by `idealAltitude`), sinks and glides
// when it does not beat its wings, lands on blocks and takes off at random,
// turns back at doors and windows and wraps round the room's sides. It is
// scenery, moved by the engine's events, and freezes while the game is
// paused; its wing sound loops on an emitter that follows it.
#include <algorithm>
#include <cmath>

#include "GameCode.h"
#include "fencer/PhysicsStep.h"
#include "match/AttackOverlapTests.h"
#include "match/GeneralUtilities.h"
#include "match/StepDriver.h"
#include "presentation/SoundEffectScripts.h"

using namespace ksl;

namespace {

constexpr double kSpeedLimit = 1;            // both ways, pixels per step
constexpr double kFlyingSink = 0.03, kFall = 0.04;
constexpr double kNearGoal = 48;             // closer than this it stops steering
constexpr double kBeatChance = 60, kTakeOffChance = 2;

double Random(CInstance* self, CInstance* other, double lo, double hi) {
    return Call(kslFunc_random_range, self, other, lo, hi).Real();
}

// The frame for the vertical speed: a rising bird (a negative frame)
// animates its wing beat, a sinking one holds a wing position.
void ShowWingPosition(CInstance* self) {
    const double frames = Real(self, kslVar_image_number);
    Set(self, kslVar_image_single, frames / 2 + Real(self, kslVar_vspd) / kSpeedLimit * frames * 2);
}

// Flying toward the perch: a wing beat now and then while below the goal,
// a pull toward the perch's column, a glide forward while sinking.
void Steer(CInstance* self, CInstance* other) {
    Add(self, kslVar_vspd, kFlyingSink);
    const double perch = Real(self, kslVar_perch);
    const double px = RealOf(perch, kslVar_x), goalY = RealOf(perch, kslVar_y) - Real(self, kslVar_idealAltitude);
    const double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    if (!Gt(Call(kslFunc_point_distance, self, other, x, y, px, goalY).Real(), kNearGoal)) return;
    const double facing = Real(self, kslVar_image_xscale);
    if (Lt(goalY - 8, y) && True(prob(kBeatChance))) {
        Add(self, kslVar_vspd, -0.1);
        Add(self, kslVar_hspd, 0.02 * facing);
    }
    if (Lt(px, x) && True(prob(kBeatChance))) Add(self, kslVar_hspd, -0.025);
    if (Gt(px, x) && True(prob(kBeatChance))) Add(self, kslVar_hspd, 0.025);
    if (Gt(Real(self, kslVar_vspd), 0)) Add(self, kslVar_hspd, 0.01 * facing);
}

}  // namespace

void ksl_Object_Bird_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    Set(self, kslVar_flying, 0);
    Set(self, kslVar_perch, Id(self));
    Set(self, kslVar_idealAltitude, 48);
    findPerch(self, other);  // for its altitude only
    Set(self, kslVar_hspd, Random(self, other, -1, 1));
    Set(self, kslVar_vspd, Random(self, other, -1, 1));
    Set(self, kslVar_alarm, Random(self, other, 1, 600), At(0));
    playSoundAtLoopEffect(self, other, snd::sndFlap, Real(self, kslVar_x), Real(self, kslVar_y), 1, 1, Id(self));
}

// A new goal every 120 to 600 steps; while paused the alarm only re-arms.
void ksl_Object_Bird_Alarm_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_alarm, Random(self, other, 120, 600), At(0));
    if (!paused(self, other)) Set(self, kslVar_perch, findPerch(self, other));
}

void ksl_Object_Bird_Step_1(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (!paused(self, other)) grandmaPhysicsBeginStep(self, other);
}

void ksl_Object_Bird_Step_2(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (paused(self, other)) return;
    ShowWingPosition(self);
    if (Eq(Real(self, kslVar_flying), 1)) {
        Steer(self, other);
    } else if (!Is(self, kslVar_onGround)) {
        Add(self, kslVar_vspd, kFall);
    }
    if (Is(self, kslVar_onGround)) {
        Set(self, kslVar_flying, 0);
        Set(self, kslVar_hspd, Real(self, kslVar_hspd) * 0.2);
        Set(self, kslVar_sprite_index, spr::sprBirdStand);
        if (True(prob(kTakeOffChance))) {
            Set(self, kslVar_flying, 1);
            Set(self, kslVar_vspd, -2);
        }
    } else {
        const double h = std::fabs(Real(self, kslVar_hspd)), v = std::fabs(Real(self, kslVar_vspd));
        Set(self, kslVar_sprite_index, Gt(h, 0.25) && Lt(v, h) ? spr::sprBirdFly : spr::sprBirdHover);
    }
    Set(self, kslVar_hspd, Real(self, kslVar_hspd) * 0.998);
    Set(self, kslVar_vspd, Real(self, kslVar_vspd) * 0.98);
    Set(self, kslVar_vspd, std::clamp(Real(self, kslVar_vspd), -kSpeedLimit, kSpeedLimit));
    Set(self, kslVar_hspd, std::clamp(Real(self, kslVar_hspd), -kSpeedLimit, kSpeedLimit));
    const double hspd = Real(self, kslVar_hspd);
    if (Gt(hspd, 0)) Set(self, kslVar_image_xscale, 1);
    if (Lt(hspd, 0)) Set(self, kslVar_image_xscale, -1);
    grandmaPhysicsEndStep(self, other);
}

// Doors and windows turn it back at half its speed.
void ksl_Object_Bird_Collision_109(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    static_assert(obj::Window == 109, "the collision event is named after Window's index");
    Set(self, kslVar_x, Get(self, kslVar_xprevious));
    Set(self, kslVar_hspd, Real(self, kslVar_hspd) * -0.5);
}

void ksl_Object_Bird_Collision_13(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    static_assert(obj::Doorway == 13, "the collision event is named after Doorway's index");
    ksl_Object_Bird_Collision_109(self, other);
}

// Blocked sideways: it turns round and picks a new altitude.
void ksl_Object_Bird_Other_10(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_hspd, -Real(self, kslVar_hspd));
    findPerch(self, other);
}

// Blocked vertically: a ceiling gives it a new altitude.
void ksl_Object_Bird_Other_11(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (Lt(Real(self, kslVar_vspd), 0)) findPerch(self, other);
}

// Outside the room: one that left by a side comes in at the other, as the
// engine's horizontal wrap does, but by the bird's own speed `hspd` (the
// engine's wrap asks the built-in hspeed, which a bird never has, and
// would lose every bird that flies out). Top and bottom do not wrap.
void ksl_Object_Bird_Other_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    const double x = Real(self, kslVar_x), w = Real(self, kslVar_room_width);
    const double hspd = Real(self, kslVar_hspd), width = std::fabs(Real(self, kslVar_sprite_width));
    if (hspd < 0 && x < 0) Set(self, kslVar_x, w + x + width);
    if (hspd > 0 && x >= w) Set(self, kslVar_x, x - w - width);
}
