#include "zq/transport/HubConnection.h"

namespace ksl {

// A stand-in until sessions and online play land: no hub connection to
// close.
void zq_hub_close(CInstance*, CInstance*) { ScriptTraceScope trace("ksl_Script_zq_hub_close"); }

}  // namespace ksl

KSL_SCRIPT(zq_hub_close)
