// Doorway: a castle door that a kick opens.
#include "GameCode.h"

// A stand-in until the castle stage objects land: user event 2, the door's
// step, does nothing.
void ksl_Object_Doorway_Other_12(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    StandIn_Note("Doorway.user2", ksl::Id(self));
}

// A stand-in until the castle stage objects land: a door starts shut.
void ksl_Object_Doorway_Create_0(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    ksl::Set(self, kslVar_opening, 3);
}
