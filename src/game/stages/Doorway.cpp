// Doorway: a castle door that a kick opens.
#include "GameCode.h"

// Stand-in: user event 2, the door's step, comes with its Part.
void ksl_Object_Doorway_Other_12(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    StandIn_Note("Doorway.user2", ksl::Id(self));
}

// Stand-in: a door starts shut.
void ksl_Object_Doorway_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    ksl::Set(self, kslVar_opening, 3);
}
