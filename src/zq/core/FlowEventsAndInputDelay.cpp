#include "zq/core/FlowEventsAndInputDelay.h"

namespace ksl {

// Stand-in: no flow runs until the lockstep flow lands.
double zq_get_delay(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_zq_get_delay");
    return 0;
}

}  // namespace ksl

KSL_SCRIPT(zq_get_delay)
