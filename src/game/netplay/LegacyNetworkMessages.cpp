#include "netplay/LegacyNetworkMessages.h"

#include <cstdio>
#include <string>

#include "zq/core/FlowEventsAndInputDelay.h"

namespace ksl {

// A stand-in until netplay lands, as stated whole: it only reads server and
// metaFrame.
void SteamUpdateMatch(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_SteamUpdateMatch");
    StandIn_Note("SteamUpdateMatch");
}

double getNetworkFrameDelay(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_getNetworkFrameDelay");
    return zq_get_delay(self, other);
}

// A stand-in until netplay lands, as stated whole: empty.
void SendLocalInput(CInstance*, CInstance*, double, double, double) {
    ScriptTraceScope trace("ksl_Script_SendLocalInput");
}

void SteamReceiveNetworkPackets(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_SteamReceiveNetworkPackets");
}

// A stand-in until netplay lands: no peer is connected; the bytes are noted
// for tests, as hex.
void WriteBufferToAllPeers(CInstance* self, CInstance* other, const Value& buffer) {
    ScriptTraceScope trace("ksl_Script_WriteBufferToAllPeers");
    std::string hex;
    for (double at = 0, end = Call(kslFunc_buffer_tell, self, other, buffer).Real(); at < end; ++at) {
        char byte[3];
        std::snprintf(byte, sizeof byte, "%02x", Call(kslFunc_buffer_peek, self, other, buffer, at, 1).Int());
        hex += byte;
    }
    StandIn_Note("WriteBufferToAllPeers", hex);
}

}  // namespace ksl

KSL_SCRIPT(SteamUpdateMatch)
KSL_SCRIPT(getNetworkFrameDelay)
KSL_SCRIPT(SendLocalInput)
KSL_SCRIPT(SteamReceiveNetworkPackets)
KSL_SCRIPT(WriteBufferToAllPeers)
