#pragma once
// Legacy lobby and matchmaking scripts.

#include "GameCode.h"

namespace ksl {

// The legacy invitation and chat hooks: empty bodies.
void AcceptedInvite(CInstance* self, CInstance* other);
void SendChat(CInstance* self, CInstance* other);
// Run by SteamNetworkingTest every step: empty.
void MatchmakeCheckLobbies(CInstance* self, CInstance* other);
// The shutdown of Steam networking: its three steps are empty.
void SteamTotallyCloseNetworking(CInstance* self, CInstance* other);

}  // namespace ksl
