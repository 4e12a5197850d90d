#include "zq/sessions/HostingJoiningStartingAndResetting.h"

namespace ksl {

// A stand-in until netplay lands: no session exists to reset; the call is
// noted.
void zq_reset(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_zq_reset");
    StandIn_Note("zq_reset");
}

}  // namespace ksl

KSL_SCRIPT(zq_reset)
