/*
 * Carries the older network scripts: the input delay is passed on to the netplay library, while
 * packets and overlay texts go through CallLegacyHandle, which gives back a stand-by value when a
 * handle is not a number. That value is 0 here, so the scripts run to their end without the old
 * library. Closing the network calls the lobby scripts, whose bodies are empty. The remaining
 * scripts just open a trace scope.
 */
#include "netplay/LegacyNetworkMessages.h"

#include "fencer/Camera.h"
#include "netplay/LegacyLobbyAndMatchmakingScripts.h"
#include "presentation/ConsoleFrameRateAverageAndTextStyles.h"
#include "zq/core/FlowEventsAndInputDelay.h"
#include "zq/sessions/SessionQueriesAndSettings.h"

namespace ksl {

double getNetworkFrameDelay(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_getNetworkFrameDelay");
    return zq_get_delay(self, other);
}

void setNetworkFrameDelay(CInstance* self, CInstance* other, double delay) {
    ScriptTraceScope trace("ksl_Script_setNetworkFrameDelay");
    // A delay of 0 becomes 1 and 300 becomes 255; values between the bounds pass unchanged.
    zq_set_delay(self, other, Call(kslFunc_clamp, self, other, delay, 1, 255).Real());
}

void WriteBufferToAllPeers(CInstance* self, CInstance* other, const Value& buffer) {
    ScriptTraceScope trace("ksl_Script_WriteBufferToAllPeers");
    constexpr double kBufferU8 = 1, kSeekStart = 0;
    const Value none(0.0);
    // The position marks how much was written, so it must be read before the seek below resets it
    // to 0. At position 0 the loop is skipped, yet the packet is still started and sent.
    double size = Call(kslFunc_buffer_tell, self, other, buffer).Real();
    Call(kslFunc_buffer_seek, self, other, buffer, kSeekStart, 0);
    CallLegacyHandle(self, other, kslVar_SteamStartOutPacket, none, size);
    // The counter and the current byte live in the calling instance, so its variables i and
    // curByte are overwritten. After the loop the buffer's position is back at size.
    for (Set(self, kslVar_i, 0); Lt(Real(self, kslVar_i), size); Add(self, kslVar_i, 1)) {
        Set(self, kslVar_curByte, Call(kslFunc_buffer_read, self, other, buffer, kBufferU8));
        // A zero byte would end a string argument early, so it is added by count through its own
        // handle. The bytes 5, 0, 7 become a one-character string, one zero and another
        // one-character string.
        if (NumberIs(Get(self, kslVar_curByte), 0)) {
            CallLegacyHandle(self, other, kslVar_SteamAddZerosToOutPacket, none, 1);
        } else {
            CallLegacyHandle(self, other, kslVar_SteamAddStringToOutPacket, none,
                             Call(kslFunc_ansi_char, self, other, Get(self, kslVar_curByte)));
        }
    }
    CallLegacyHandle(self, other, kslVar_SteamSendOutPacket, none);
}

// The handles are globals of the game data, declared there; nothing binds
// the old library's functions to them.
void dll_init(CInstance*, CInstance*) { ScriptTraceScope trace("ksl_Script_dll_init"); }

void SteamLoginClient(CInstance* self, CInstance* other, const Value&) {
    ScriptTraceScope trace("ksl_Script_SteamLoginClient");
    Call(kslFunc_show_debug_message, self, other, "checking if client is logged into Steam");
    // The answer is compared with 1 and goes no further than the debug log; nothing is stored or
    // returned.
    const bool on = NumberIs(CallIfPresent(kslFunc_steam_is_user_logged_on, self, other), 1);
    Call(kslFunc_show_debug_message, self, other, on ? "client IS logged into Steam" : "client is NOT logged into Steam");
}

void DrawDebugText(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_DrawDebugText");
    // Colours keep red in the lowest byte, so 255 is pure red and 16777215 has all three channels
    // full.
    constexpr double kRed = 255, kWhite = 16777215;
    const Value none(0.0);
    // A text result is appended to its heading; any other appends nothing.
    auto withText = [&](const char* heading, const CompiledNameCell& handle) {
        Value text(heading);
        Value answer = CallLegacyHandle(self, other, handle, none);
        if (answer.IsString()) text += answer;
        return text;
    };
    Call(kslFunc_draw_set_colour, self, other, kRed);
    drawSetHV(self, other, 0, 0);
    Call(kslFunc_draw_text, self, other, cameraLeft(self, other), cameraTop(self, other),
         "r: refresh lobby list#c: create lobby#l: leave lobby#0-3: join lobby 0-3#o: open p2p connections");
    // The alignment is changed before each group, because the texts below are anchored to the
    // right edge of the camera instead of the left.
    drawSetHV(self, other, 2, 0);
    Call(kslFunc_draw_text, self, other, cameraRight(self, other), cameraTop(self, other),
         withText("Lobbies:#", kslVar_SteamGetLobbyList));
    Call(kslFunc_draw_text, self, other, cameraRight(self, other), cameraCenterY(self, other),
         withText("Current Lobby:#", kslVar_SteamGetCurrentLobbyName));
    // Drawing also writes to the instance: the packet count is stored here, as 0 when the handle
    // is unbound.
    Set(self, kslVar_numNetworkPackets, CallLegacyHandle(self, other, kslVar_SteamGetNumNetworkPackets, none));
    drawSetHV(self, other, 2, 2);
    Call(kslFunc_draw_text, self, other, cameraRight(self, other) - 100, cameraBottom(self, other) - 30,
         withText("lobby members", kslVar_SteamGetNameOfPeer));
    // The colour is set to white rather than to what it was before the call, and the last
    // alignment stays in force, so later drawing must set its own.
    Call(kslFunc_draw_set_colour, self, other, kWhite);
}

void SteamTotallyCloseNetworking(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_SteamTotallyCloseNetworking");
    // Without the test object nothing below runs. With it, the match is left before the lobby that
    // holds it, and matchmaking ends last.
    if (!Call(kslFunc_instance_exists, self, other, obj::SteamNetworkingTest).True()) return;
    SteamLeaveCurMatch(self, other);
    SteamLeaveCurLobby(self, other);
    EndMatchmaking(self, other);
}

#define LEGACY_MESSAGE_EMPTY(name) \
    void name(CInstance*, CInstance*) { ScriptTraceScope trace("ksl_Script_" #name); }
LEGACY_MESSAGE_EMPTY(SteamUpdateMatch)
LEGACY_MESSAGE_EMPTY(GetPeerName)
LEGACY_MESSAGE_EMPTY(RequestGameState)
LEGACY_MESSAGE_EMPTY(ProcessNetworkBuffer)
LEGACY_MESSAGE_EMPTY(SendChat)
LEGACY_MESSAGE_EMPTY(SendGameState)
LEGACY_MESSAGE_EMPTY(SendLocalInput)
LEGACY_MESSAGE_EMPTY(SendPing)
LEGACY_MESSAGE_EMPTY(SendRTT)
LEGACY_MESSAGE_EMPTY(SendStartMatch)
LEGACY_MESSAGE_EMPTY(StartNetworkedGame)
LEGACY_MESSAGE_EMPTY(SteamGetPacketsAsBuffers)
LEGACY_MESSAGE_EMPTY(SteamOpenP2PConnections)
LEGACY_MESSAGE_EMPTY(SteamReceiveNetworkPackets)
LEGACY_MESSAGE_EMPTY(UpdateSteamCallbacks)
LEGACY_MESSAGE_EMPTY(checkForTimeout)
LEGACY_MESSAGE_EMPTY(dll_free)
#undef LEGACY_MESSAGE_EMPTY

}  // namespace ksl

KSL_SCRIPT(getNetworkFrameDelay)
KSL_SCRIPT(setNetworkFrameDelay)
KSL_SCRIPT(WriteBufferToAllPeers)
KSL_SCRIPT(dll_init)
KSL_SCRIPT(SteamLoginClient)
KSL_SCRIPT(DrawDebugText)
KSL_SCRIPT(SteamTotallyCloseNetworking)
KSL_SCRIPT(SteamUpdateMatch)
KSL_SCRIPT(GetPeerName)
KSL_SCRIPT(RequestGameState)
KSL_SCRIPT(ProcessNetworkBuffer)
KSL_SCRIPT(SendChat)
KSL_SCRIPT(SendGameState)
KSL_SCRIPT(SendLocalInput)
KSL_SCRIPT(SendPing)
KSL_SCRIPT(SendRTT)
KSL_SCRIPT(SendStartMatch)
KSL_SCRIPT(StartNetworkedGame)
KSL_SCRIPT(SteamGetPacketsAsBuffers)
KSL_SCRIPT(SteamOpenP2PConnections)
KSL_SCRIPT(SteamReceiveNetworkPackets)
KSL_SCRIPT(UpdateSteamCallbacks)
KSL_SCRIPT(checkForTimeout)
KSL_SCRIPT(dll_free)
