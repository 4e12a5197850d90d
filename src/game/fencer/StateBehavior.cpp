#include "fencer/StateBehavior.h"

namespace ksl {

// A stand-in until the fencer state machine lands: no state does anything.
void stateBehavior(CInstance* self, CInstance*, double) {
    ScriptTraceScope trace("ksl_Script_stateBehavior");
    StandIn_Note("stateBehavior", Id(self));
}

}  // namespace ksl

KSL_SCRIPT(stateBehavior)
