// Head: a severed head that rolls, bounces with a thud and spurts blood
// from its neck. Nothing in the match makes one, and no physics step moves
// it: its speeds change only in its own events.
#include <algorithm>
#include <cmath>

#include "GameCode.h"
#include "match/GeneralUtilities.h"
#include "presentation/Colours.h"
#include "presentation/SoundEffectScripts.h"

using namespace ksl;

namespace {

constexpr double kBlood = 120, kSpeedLimit = 4, kHeadGravity = 0.09, kRollFriction = 0.96;
constexpr double kQuietBounce = 0.3, kStopBounce = 0.5, kDropsPerBounce = 5, kHeadPitch = 2;

void Spurt(CInstance* self, CInstance* other, int times) {
    for (int i = 0; i < times; ++i) Call(kslFunc_event_user, self, other, 2);
}

// A bounce off a wall (hspd) or a floor or ceiling (vspd): a thud unless
// slow, the speed turned back and cut by a random share, five drops.
void Bounce(CInstance* self, CInstance* other, const CompiledNameCell& speed, double keepLow) {
    if (Gt(std::fabs(Real(self, speed)), kQuietBounce)) {
        playSoundAtLoopEffect(self, other, snd::sndHeadBounce, Real(self, kslVar_x), Real(self, kslVar_y), 0,
                              kHeadPitch);
    }
    const double keep = Call(kslFunc_random_range, self, other, keepLow, 1).Real() * -0.75;
    Set(self, speed, Real(self, speed) * keep);
    Spurt(self, other, kDropsPerBounce);
    Set(self, kslVar_bounced, 1);
}

}  // namespace

void ksl_Object_Head_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_event_inherited, self, other);
    Set(self, kslVar_image_blend, kYellow);
    Set(self, kslVar_bounced, 0);
    Set(self, kslVar_blood, kBlood);
    playSoundAtLoopEffect(self, other, snd::sndSnap, Real(self, kslVar_x), Real(self, kslVar_y), 0);
}

// Rolling on the ground, falling in the air, and now and then a spurt.
void ksl_Object_Head_Step_2(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    double hspd = Real(self, kslVar_hspd), vspd = Real(self, kslVar_vspd);
    if (Is(self, kslVar_onGround)) {
        Set(self, kslVar_image_speed, hspd);
        hspd *= kRollFriction;
    } else {
        Set(self, kslVar_image_speed, hspd * std::clamp(std::fabs(vspd) * 0.5, 1.5, 2.3));
        vspd += kHeadGravity;
    }
    Set(self, kslVar_hspd, std::clamp(hspd, -kSpeedLimit, kSpeedLimit));
    Set(self, kslVar_vspd, std::clamp(vspd, -kSpeedLimit, kSpeedLimit));
    if (True(prob(30))) Spurt(self, other, Call(kslFunc_choose, self, other, 1, 2).Int());
}

// One drop of blood, thrown out of the neck, opposite the head's turn.
void ksl_Object_Head_Other_12(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (!Is(self, kslVar_blood)) return;
    Add(self, kslVar_blood, -1);
    const double drop =
        Call(kslFunc_instance_create, self, other, Get(self, kslVar_x), Get(self, kslVar_y), obj::o_blood).Real();
    SetOf(drop, kslVar_image_blend, Get(self, kslVar_image_blend));
    SetOf(drop, kslVar_vspeed, Real(self, kslVar_vspd) * 0.75);
    SetOf(drop, kslVar_hspeed, Real(self, kslVar_hspd) * 0.75);
    const double neck = Real(self, kslVar_image_index) / 8 * 360 + 180;
    for (With w(self, other, drop); w.Next();) Call(kslFunc_motion_add, self, other, neck, 1.5);
}

void ksl_Object_Head_Other_10(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Bounce(self, other, kslVar_hspd, 0.1);
}

void ksl_Object_Head_Other_11(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Bounce(self, other, kslVar_vspd, 0.6);
    if (Lt(std::fabs(Real(self, kslVar_vspd)), kStopBounce)) Set(self, kslVar_vspd, 0);
}
