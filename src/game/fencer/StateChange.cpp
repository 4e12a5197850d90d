#include "fencer/StateChange.h"

namespace ksl {

// A stand-in until the fencer state machine lands: the request is applied,
// without guards or entry effects.
void processNextState(CInstance* self, CInstance*) {
    ScriptTraceScope trace("ksl_Script_processNextState");
    StandIn_Note("processNextState", Id(self));
    double next = Real(self, kslVar_nextState);
    if (Eq(next, -1)) return;
    Set(self, kslVar_state, next);
    Set(self, kslVar_nextState, -1);
}

}  // namespace ksl

KSL_SCRIPT(processNextState)
