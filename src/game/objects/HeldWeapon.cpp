// HeldWeapon: the sword in a fencer's hand.
#include "GameCode.h"

// Stand-in: user event 2, the held sword's step, comes with its Part.
void ksl_Object_HeldWeapon_Other_12(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    StandIn_Note("HeldWeapon.user2", ksl::Id(self));
}
