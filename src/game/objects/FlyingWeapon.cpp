// FlyingWeapon: a thrown sword.
#include "GameCode.h"

// A stand-in until "swords meet and leave the hand" lands: user event 2, the
// flight, does nothing.
void ksl_Object_FlyingWeapon_Other_12(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    StandIn_Note("FlyingWeapon.user2", ksl::Id(self));
}
