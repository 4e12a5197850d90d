// SteamNetworkingTest: the older Steam lobby layer's object, made and
// destroyed with the System. It keeps the latency and input-delay values
// that the lobby screen reads, carries out a room change asked for
// through the System's goToRoom, and in debug mode (F5) shows the older
// layer's debug text.
#include "GameCode.h"
#include "netplay/LegacyLobbyAndMatchmakingScripts.h"
#include "netplay/LegacyNetworkMessages.h"

using namespace ksl;

void ksl_Object_SteamNetworkingTest_Create_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    Call(kslFunc_show_debug_message, self, other, "steam networking init");
    dll_init(self, other);
    SteamLoginClient(self, other, 0);
    Set(self, kslVar_matchmaking, 0);
    Set(self, kslVar_roundTripTime, 0);
    Set(self, kslVar_roundTripTimeLast, 0);
    Set(self, kslVar_inputDelay, 7);
    Set(self, kslVar_inputDelayAuto, 1);
}

void ksl_Object_SteamNetworkingTest_Destroy_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    dll_free(self, other);
}

// Every step, from the System's begin step: the older layer's upkeep (it
// does nothing now) and a room change the System asked for, carried out
// once.
void ksl_Object_SteamNetworkingTest_Other_10(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    UpdateSteamCallbacks(self, other);
    SteamReceiveNetworkPackets(self, other);
    MatchmakeCheckLobbies(self, other);
    const Value room = Of(obj::System, kslVar_goToRoom);
    if (!room.IsUndefined() && !NumberIs(room, -1)) {
        SetEach(self, other, obj::System, kslVar_goToRoom, -1);
        Call(kslFunc_room_goto, self, other, room);
    }
    checkForTimeout(self, other);
    SteamOpenP2PConnections(self, other);
}

// Only while visible (F5 in debug mode).
void ksl_Object_SteamNetworkingTest_Draw_0(CInstance* self, CInstance* other) {
    ScriptTraceScope trace(__func__);
    DrawDebugText(self, other);
}
