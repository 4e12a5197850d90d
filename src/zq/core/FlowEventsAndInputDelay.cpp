#include "zq/core/FlowEventsAndInputDelay.h"

namespace ksl {

// A stand-in until netplay lands: no lockstep flow runs.
double zq_get_delay(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_zq_get_delay");
    return 0;
}

}  // namespace ksl

KSL_SCRIPT(zq_get_delay)
