// DroppedWeapon: a sword lying or falling free.
#include "GameCode.h"

// A stand-in until "swords meet and leave the hand" lands: user event 2, its
// fall, does nothing.
void ksl_Object_DroppedWeapon_Other_12(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    StandIn_Note("DroppedWeapon.user2", ksl::Id(self));
}
