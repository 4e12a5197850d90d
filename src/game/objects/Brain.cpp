// Brain: a computer player's controller.
#include "GameCode.h"
#include "ai/BrainCore.h"

// A stand-in until the match from start to end lands: the player it drives
// (none yet), its six-button grid and no action.
void ksl_Object_Brain_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    ksl::Set(self, kslVar_playerIndex, -1);
    ksl::Set(self, kslVar_grid, ksl::Call(kslFunc_ds_grid_create, self, other, 6, 1));
    ksl::clearAction(self, other);
}

// A stand-in until the match from start to end lands: user event 0, its
// thinking, does nothing.
void ksl_Object_Brain_Other_10(CInstance* self, CInstance*) {
    ScriptTraceScope trace(__func__);
    StandIn_Note("Brain.user0", ksl::Id(self));
}
