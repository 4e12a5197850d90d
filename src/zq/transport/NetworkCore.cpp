#include "zq/transport/NetworkCore.h"

#include "zq/transport/link/LinkList.h"

namespace ksl {

// A stand-in until sessions and online play land: no adapter or link to
// service.
void zq_net_update(CInstance*, CInstance*) { ScriptTraceScope trace("ksl_Script_zq_net_update"); }

// A stand-in until sessions and online play land: no socket or link to
// forget.
void zq_net_reset(CInstance*, CInstance*) { ScriptTraceScope trace("ksl_Script_zq_net_reset"); }

// A stand-in until sessions and online play land: the link lists alone, no
// adapter.
void zq_net_init(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_net_init");
    zq_link_init(self, other);
}

// Stand-ins until sessions and online play land: no socket is opened, so
// hosting online and joining fail.
bool zq_net_host(CInstance*, CInstance*, double) {
    ScriptTraceScope trace("ksl_Script_zq_net_host");
    return false;
}
bool zq_net_join(CInstance*, CInstance*, const Value&, double) {
    ScriptTraceScope trace("ksl_Script_zq_net_join");
    return false;
}

}  // namespace ksl

KSL_SCRIPT(zq_net_update)
KSL_SCRIPT(zq_net_reset)
KSL_SCRIPT(zq_net_init)
KSL_SCRIPT(zq_net_host)
KSL_SCRIPT(zq_net_join)
