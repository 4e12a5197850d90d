// Grass: grass that fencers brush.
#include "GameCode.h"

// Stand-in: user event 2, its step, comes with its Part.
void ksl_Object_Grass_Other_12(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    StandIn_Note("Grass.user2", ksl::Id(self));
}
