// SpikeSmoosher: a spiked crushing column.
#include "GameCode.h"

// Stand-in: user event 2, its fall and rise, comes with its Part.
void ksl_Object_SpikeSmoosher_Other_12(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    StandIn_Note("SpikeSmoosher.user2", ksl::Id(self));
}
