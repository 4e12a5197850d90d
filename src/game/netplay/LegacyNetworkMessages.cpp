#include "netplay/LegacyNetworkMessages.h"

namespace ksl {

// Stand-in, as stated whole: it only reads server and metaFrame.
void SteamUpdateMatch(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_SteamUpdateMatch");
    StandIn_Note("SteamUpdateMatch");
}

// Stand-in: no input delay until the netplay library lands.
double getNetworkFrameDelay(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_getNetworkFrameDelay");
    return 0;
}

}  // namespace ksl

using namespace ksl;

ScriptValue* ksl_Script_SteamUpdateMatch(CInstance* self, CInstance* other, ScriptValue* result, int, ScriptValue**) {
    SteamUpdateMatch(self, other);
    return Return(result, 0);
}

ScriptValue* ksl_Script_getNetworkFrameDelay(CInstance* self, CInstance* other, ScriptValue* result, int,
                                             ScriptValue**) {
    return Return(result, getNetworkFrameDelay(self, other));
}
