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

KSL_SCRIPT(SteamUpdateMatch)
KSL_SCRIPT(getNetworkFrameDelay)
