#include "netplay/LegacyLobbyAndMatchmakingScripts.h"

namespace ksl {

// A stand-in until netplay lands, as stated whole: the hooks have empty
// bodies.
void AcceptedInvite(CInstance*, CInstance*) { StandIn_Note("AcceptedInvite"); }
void SendChat(CInstance*, CInstance*) { StandIn_Note("SendChat"); }

}  // namespace ksl

KSL_SCRIPT(AcceptedInvite)
KSL_SCRIPT(SendChat)
