// HeldWeapon: the sword in a fencer's hand, parent of YellowHeldWeapon and
// OrangeHeldWeapon.
#include "GameCode.h"

using namespace ksl;

namespace {

// The hand's forward offset per attack frame, without and with a sword.
const double kFistX[] = {0, 1, 2, 3, 4, 4, 5, 5, 5, 5, 4, 4, 3, 0};
const double kSwordX[] = {3, 5, 7, 11, 13, 17, 17, 17, 17, 13, 11, 7, 5, 3, 0, 0};

template <size_t N>
double NewList(CInstance* self, CInstance* other, const double (&values)[N]) {
    double list = Call(kslFunc_ds_list_create, self, other).Real();
    for (double v : values) Call(kslFunc_ds_list_add, self, other, list, v);
    return list;
}

}  // namespace

// A stand-in until the sword in the hand lands: the variables of a new held
// sword.
void ksl_Object_HeldWeapon_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_type, 1);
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

// A stand-in until the sword in the hand lands: one step after creation.
void ksl_Object_HeldWeapon_Alarm_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    Set(self, kslVar_waitToSmear, 0);
}

// A stand-in until the sword in the hand lands: user event 2, the held
// sword's step, does nothing.
void ksl_Object_HeldWeapon_Other_12(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    StandIn_Note("HeldWeapon.user2", Id(self));
}
