#include "ai/ActionMachineFrameAndDispatch.h"

namespace ksl {

// A stand-in until the computer opponents land: presses nothing; the call
// is noted.
void actionStateMachine(CInstance* self, CInstance*) {
    ScriptTraceScope trace("ksl_Script_actionStateMachine");
    StandIn_Note("actionStateMachine", Id(self));
}

}  // namespace ksl

KSL_SCRIPT(actionStateMachine)
