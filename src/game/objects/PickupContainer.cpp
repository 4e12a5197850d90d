// PickupContainer: a landed sword that a fencer picks up.
#include "GameCode.h"

// Stand-in: user event 2, its step, comes with its Part.
void ksl_Object_PickupContainer_Other_12(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    StandIn_Note("PickupContainer.user2", ksl::Id(self));
}
