#include "fencer/StateFriction.h"

#include "fencer/MotionUtilities.h"

namespace ksl {

// A stand-in until the fencer state machine lands: every state falls with
// the usual gravity of the airborne states.
void stateFriction(CInstance* self, CInstance* other, double) {
    ScriptTraceScope trace("ksl_Script_stateFriction");
    StandIn_Note("stateFriction", Id(self));
    applyGravity(self, other, 0.33);
}

}  // namespace ksl

KSL_SCRIPT(stateFriction)
