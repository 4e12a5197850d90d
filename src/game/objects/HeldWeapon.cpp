// HeldWeapon: the sword in a fencer's hand, parent of YellowHeldWeapon and
// OrangeHeldWeapon. Its tip trails the hand on a spring, so the blade tilts
// when the stance changes and bobs while fencing.
#include <algorithm>
#include <cmath>

#include "GameCode.h"
#include "fencer/FencerCollisionWithTheLevel.h"
#include "fencer/FencerStatesAndStances.h"
#include "fencer/WeaponTypeAndStancePositions.h"
#include "presentation/Colours.h"
#include "presentation/DrawingEffectScripts.h"

using namespace ksl;

namespace {

constexpr double kDownStairs = 30, kUpStairs = 31; // the two stair states

// The hand's forward offset per attack frame, without and with a sword.
const double kFistX[] = {0, 1, 2, 3, 4, 4, 5, 5, 5, 5, 4, 4, 3, 0};
const double kSwordX[] = {3, 5, 7, 11, 13, 17, 17, 17, 17, 13, 11, 7, 5, 3, 0, 0};

template <size_t N> double NewList(CInstance* self, CInstance* other, const double (&values)[N]) {
    double list = Call(kslFunc_ds_list_create, self, other).Real();
    for (double v : values)
        Call(kslFunc_ds_list_add, self, other, list, v);
    return list;
}

// A damped spring pulling the tip toward its target: the speed keeps a
// share of itself, gains a share of the distance, and is capped.
struct Spring {
    double keep, pull, cap;
};
constexpr Spring kStiff = {0.3, 0.6, 50}, kLoose = {0.6, 0.4, 30};

// The two lists die with the sword; a freed id reads -1.
void FreeLists(CInstance* self, CInstance* other) {
    for (const CompiledNameCell* var : {&kslVar_fistX, &kslVar_swordX}) {
        double list = Real(self, *var);
        if (list < 0) continue;
        Call(kslFunc_ds_list_destroy, self, other, list);
        Set(self, *var, -1);
    }
}

} // namespace

void ksl_Object_HeldWeapon_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_type, fistWeapon);
    Set(self, kslVar_fistX, NewList(self, other, kFistX));
    Set(self, kslVar_swordX, NewList(self, other, kSwordX));
    Set(self, kslVar_waitToSmear, 1);
    Set(self, kslVar_mother, kNoone);
    Set(self, kslVar_visiblePrevious, 0);
    Set(self, kslVar_xScalePrevious, 1);
    Set(self, kslVar_previousX, Real(self, kslVar_x));
    Set(self, kslVar_previousY, Real(self, kslVar_y));
    Set(self, kslVar_tipX, Real(self, kslVar_x) + Real(self, kslVar_sprite_width));
    Set(self, kslVar_tipY, Real(self, kslVar_y));
    Set(self, kslVar_tipYSpd, 0);
    Set(self, kslVar_bounce, 0);
    Set(self, kslVar_alarm, 1, At(0));
}

// One step after creation.
void ksl_Object_HeldWeapon_Alarm_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_waitToSmear, 0);
}

// The sword's step, before its fencer places it: the tip springs toward
// the hand height of the last placement.
void ksl_Object_HeldWeapon_Other_12(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    const double mother = Real(self, kslVar_mother);
    const double type = Real(self, kslVar_type);
    if (Eq(type, swordWeapon)) {
        Set(self, kslVar_sprite_index, spr::sSword);
        if (Exists(self, other, mother) && isOnStairs(self, other, mother)) {
            double state = RealOf(mother, kslVar_state);
            if (Eq(state, kDownStairs)) Set(self, kslVar_sprite_index, spr::sSwordDownStairs);
            if (Eq(state, kUpStairs)) Set(self, kslVar_sprite_index, spr::sSwordUpStairs);
        }
    } else if (Eq(type, fistWeapon)) {
        Set(self, kslVar_sprite_index, spr::blankSprite);
    }
    Set(self, kslVar_visiblePrevious, Get(self, kslVar_visible));
    Set(self, kslVar_xScalePrevious, Get(self, kslVar_image_xscale));

    double target = Real(self, kslVar_y) + RealOf(mother, kslVar_stairYModifier);
    if (Eq(RealOf(mother, kslVar_state), st::fencing)) {
        // Half a pixel's bob, about 31 frames long, mirrored by the facing.
        target +=
            0.5 * std::sin(RealOf(mother, kslVar_facingXScale) * RealOf(obj::System, kslVar_frame) * 0.2);
        double stance = RealOf(mother, kslVar_stance);
        if (Eq(stance, st::loStance)) target += 1;
        if (Eq(stance, st::hiStance)) target -= 1;
    }

    const Spring& spring =
        Call(kslFunc_round, self, other, Get(self, kslVar_bounce)).Real() != 0 ? kStiff : kLoose;
    double speed =
        Real(self, kslVar_tipYSpd) * spring.keep + (target - Real(self, kslVar_tipY)) * spring.pull;
    speed = std::clamp(speed, -spring.cap, spring.cap);
    Set(self, kslVar_tipYSpd, speed);
    Set(self, kslVar_tipX, Real(self, kslVar_x) + Real(self, kslVar_sprite_width));
    Set(self, kslVar_tipY, Real(self, kslVar_tipY) + speed);
}

// The sword turned toward its tip; an empty hand draws nothing.
void ksl_Object_HeldWeapon_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (Eq(Real(self, kslVar_type), fistWeapon)) return;
    double x = Real(self, kslVar_x), y = Real(self, kslVar_y);
    double angle =
        Call(kslFunc_point_direction, self, other, x, y, Get(self, kslVar_tipX), Get(self, kslVar_tipY))
            .Real();
    // The mirrored sprite already points left.
    if (Real(self, kslVar_image_xscale) < -kEpsilon) angle += 180;
    draw_self_at_xyangle(self, other, x, y, angle);
    if (Is(self, kslVar_debug_mode)) {
        Set(self, kslVar_image_blend, kGreen);
        Call(kslFunc_draw_self, self, other);
        Set(self, kslVar_image_blend, kWhite);
        Call(kslFunc_draw_text, self, other, x, y - 16, "held");
    }
}

void ksl_Object_HeldWeapon_CleanUp_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    FreeLists(self, other);
}

// A room that ends removes its instances without Clean Up; a persistent
// room keeps them, lists and all, for its return.
void ksl_Object_HeldWeapon_Other_5(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    if (!Is(self, kslVar_room_persistent)) FreeLists(self, other);
}
