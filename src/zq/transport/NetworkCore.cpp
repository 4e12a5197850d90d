#include "zq/transport/NetworkCore.h"

namespace ksl {

// A stand-in until sessions and online play land: no adapter or link to
// service.
void zq_net_update(CInstance*, CInstance*) { ScriptTraceScope trace("ksl_Script_zq_net_update"); }

// A stand-in until sessions and online play land: no socket or link to
// forget.
void zq_net_reset(CInstance*, CInstance*) { ScriptTraceScope trace("ksl_Script_zq_net_reset"); }

}  // namespace ksl

KSL_SCRIPT(zq_net_update)
KSL_SCRIPT(zq_net_reset)
