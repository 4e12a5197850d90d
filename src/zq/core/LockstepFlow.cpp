#include "zq/core/LockstepFlow.h"

namespace ksl {

// A stand-in until netplay lands: no flow runs, so there is none to close;
// the call is noted.
bool zq_flow_close(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_zq_flow_close");
    StandIn_Note("zq_flow_close");
    return false;
}

}  // namespace ksl

KSL_SCRIPT(zq_flow_close)
