// PickupContainer: a landed sword that a fencer picks up.
#include "GameCode.h"

// A stand-in until "swords meet and leave the hand" lands: user event 2, its
// step, does nothing.
void ksl_Object_PickupContainer_Other_12(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    StandIn_Note("PickupContainer.user2", ksl::Id(self));
}
