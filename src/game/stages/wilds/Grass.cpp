// Grass: grass that fencers brush.
#include "GameCode.h"

// A stand-in until the wilds stage objects land: user event 2, its step, does
// nothing.
void ksl_Object_Grass_Other_12(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    StandIn_Note("Grass.user2", ksl::Id(self));
}
