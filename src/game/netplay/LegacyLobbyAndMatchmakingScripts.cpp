#include "netplay/LegacyLobbyAndMatchmakingScripts.h"

namespace ksl {

// A stand-in until netplay lands, as stated whole: the hooks have empty
// bodies.
void AcceptedInvite(CInstance*, CInstance*) { StandIn_Note("AcceptedInvite"); }
void SendChat(CInstance*, CInstance*) { StandIn_Note("SendChat"); }

// A stand-in until the legacy netplay lands, as stated whole: empty.
void MatchmakeCheckLobbies(CInstance*, CInstance*) { ScriptTraceScope trace("ksl_Script_MatchmakeCheckLobbies"); }

void SteamTotallyCloseNetworking(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_SteamTotallyCloseNetworking");
}

}  // namespace ksl

KSL_SCRIPT(AcceptedInvite)
KSL_SCRIPT(SendChat)
KSL_SCRIPT(MatchmakeCheckLobbies)
KSL_SCRIPT(SteamTotallyCloseNetworking)
