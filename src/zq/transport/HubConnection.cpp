#include "zq/transport/HubConnection.h"

namespace ksl {

// A stand-in until the matchmaking hub lands: no hub connection to
// close.
void zq_hub_close(CInstance*, CInstance*) { ScriptTraceScope trace("ksl_Script_zq_hub_close"); }

// Stand-ins until the matchmaking hub lands: no hub connection to ask.
void zq_hub_host_stop(CInstance*, CInstance*) { ScriptTraceScope trace("ksl_Script_zq_hub_host_stop"); }
void zq_hub_refresh_entries(CInstance*, CInstance*) { ScriptTraceScope trace("ksl_Script_zq_hub_refresh_entries"); }

// Stand-ins until the matchmaking hub lands: no hub connection to
// make or forget.
void zq_hub_reset(CInstance*, CInstance*) { ScriptTraceScope trace("ksl_Script_zq_hub_reset"); }
void zq_hub_init(CInstance*, CInstance*) { ScriptTraceScope trace("ksl_Script_zq_hub_init"); }

}  // namespace ksl

KSL_SCRIPT(zq_hub_close)
KSL_SCRIPT(zq_hub_host_stop)
KSL_SCRIPT(zq_hub_refresh_entries)
KSL_SCRIPT(zq_hub_reset)
KSL_SCRIPT(zq_hub_init)
