// DroppedWeapon: a sword lying or falling free.
#include "GameCode.h"

// Stand-in: user event 2, its fall, comes with its Part.
void ksl_Object_DroppedWeapon_Other_12(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    StandIn_Note("DroppedWeapon.user2", ksl::Id(self));
}
