// Smoosher: a crushing column.
#include "GameCode.h"

// A stand-in until the mines stage objects land: user event 2, its fall and
// rise, does nothing.
void ksl_Object_Smoosher_Other_12(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    StandIn_Note("Smoosher.user2", ksl::Id(self));
}
