// Brain: a computer player's controller.
#include "GameCode.h"

// Stand-in: user event 0, its thinking, comes with its Part.
void ksl_Object_Brain_Other_10(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    StandIn_Note("Brain.user0", ksl::Id(self));
}
