// FlyingWeapon: a thrown sword.
#include "GameCode.h"

// Stand-in: user event 2, the flight, comes with its Part.
void ksl_Object_FlyingWeapon_Other_12(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    StandIn_Note("FlyingWeapon.user2", ksl::Id(self));
}
