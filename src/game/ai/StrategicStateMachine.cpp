#include "ai/StrategicStateMachine.h"

namespace ksl {

// A stand-in until the computer opponents land: no strategy yet; the call
// is noted.
void aiStateMachine(CInstance* self, CInstance*) {
    ScriptTraceScope trace("ksl_Script_aiStateMachine");
    StandIn_Note("aiStateMachine", Id(self));
}

}  // namespace ksl

KSL_SCRIPT(aiStateMachine)
