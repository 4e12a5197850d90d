#include "netplay/LegacyNetworkMessages.h"

#include <cstdio>
#include <string>

#include "fencer/Camera.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"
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

// A stand-in until the legacy netplay lands: nothing binds the older
// layer's external functions, so there are no handles to declare.
void dll_init(CInstance*, CInstance*) { ScriptTraceScope trace("ksl_Script_dll_init"); }

// A stand-in until the legacy netplay lands, as stated whole: empty.
void dll_free(CInstance*, CInstance*) { ScriptTraceScope trace("ksl_Script_dll_free"); }
void UpdateSteamCallbacks(CInstance*, CInstance*) { ScriptTraceScope trace("ksl_Script_UpdateSteamCallbacks"); }
void checkForTimeout(CInstance*, CInstance*) { ScriptTraceScope trace("ksl_Script_checkForTimeout"); }
void SteamOpenP2PConnections(CInstance*, CInstance*) { ScriptTraceScope trace("ksl_Script_SteamOpenP2PConnections"); }

// A stand-in until the legacy netplay lands, as stated whole. Only a
// logged-on user counts (not an engine without Steam).
void SteamLoginClient(CInstance* self, CInstance* other, const Value&) {
    ScriptTraceScope trace("ksl_Script_SteamLoginClient");
    Call(kslFunc_show_debug_message, self, other, "checking if client is logged into Steam");
    const bool on = NumberIs(CallIfPresent(kslFunc_steam_is_user_logged_on, self, other), 1);
    Call(kslFunc_show_debug_message, self, other, on ? "client IS logged into Steam" : "client is NOT logged into Steam");
}

// A stand-in until the legacy netplay lands: the older layer's key help and
// headings in red at the view's corners. Its lobby functions are bound to
// nothing, so the lists under the headings are empty.
void DrawDebugText(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_DrawDebugText");
    constexpr double kRed = 255, kWhite = 16777215;
    Call(kslFunc_draw_set_colour, self, other, kRed);
    drawSetHV(self, other, 0, 0);
    Call(kslFunc_draw_text, self, other, cameraLeft(self, other), cameraTop(self, other),
         "r: refresh lobby list#c: create lobby#l: leave lobby#0-3: join lobby 0-3#o: open p2p connections");
    drawSetHV(self, other, 2, 0);
    Call(kslFunc_draw_text, self, other, cameraRight(self, other), cameraTop(self, other), "Lobbies:#");
    Call(kslFunc_draw_text, self, other, cameraRight(self, other), cameraCenterY(self, other), "Current Lobby:#");
    drawSetHV(self, other, 2, 2);
    Call(kslFunc_draw_text, self, other, cameraRight(self, other) - 100, cameraBottom(self, other) - 30, "lobby members");
    Call(kslFunc_draw_set_colour, self, other, kWhite);
}

}  // namespace ksl

KSL_SCRIPT(dll_init)
KSL_SCRIPT(dll_free)
KSL_SCRIPT(UpdateSteamCallbacks)
KSL_SCRIPT(checkForTimeout)
KSL_SCRIPT(SteamOpenP2PConnections)
KSL_SCRIPT(SteamLoginClient)
KSL_SCRIPT(DrawDebugText)
KSL_SCRIPT(SteamUpdateMatch)
KSL_SCRIPT(getNetworkFrameDelay)
KSL_SCRIPT(SendLocalInput)
KSL_SCRIPT(SteamReceiveNetworkPackets)
KSL_SCRIPT(WriteBufferToAllPeers)
