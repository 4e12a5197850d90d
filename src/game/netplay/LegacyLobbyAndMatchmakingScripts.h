#pragma once
// Legacy lobby and matchmaking scripts: the older layer's entry points for
// Steam lobbies, friends, invitations and matchmaking. Lobbies run through
// the netplay library, so all are empty but the poem lines that matchmaking
// shows.

#include "GameCode.h"

namespace ksl {

// A new list of the lines of "match.txt", in file order; an empty list
// without the file. The caller owns it.
Value matchmaker_list(CInstance* self, CInstance* other);

// Empty entry points: each ignores its arguments and returns 0.
void AcceptedInvite(CInstance* self, CInstance* other);
void EndMatchmaking(CInstance* self, CInstance* other);
void GetFriendsList(CInstance* self, CInstance* other);
void InviteFriend(CInstance* self, CInstance* other);
void MatchmakeCheckLobbies(CInstance* self, CInstance* other);
void populateFriendsList(CInstance* self, CInstance* other);
void RefreshFriendsList(CInstance* self, CInstance* other);
void StartMatchmaking(CInstance* self, CInstance* other);
void SteamJoinALobby(CInstance* self, CInstance* other);
void SteamLeaveCurLobby(CInstance* self, CInstance* other);
void SteamLeaveCurMatch(CInstance* self, CInstance* other);
void SteamMakeLobby(CInstance* self, CInstance* other);
void SteamRequestLobbyList(CInstance* self, CInstance* other);

}  // namespace ksl
