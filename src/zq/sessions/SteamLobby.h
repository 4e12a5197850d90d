#pragma once
// The one Steam lobby this game is in: created with a title and a
// visibility and described by the game's data keys, joined (the owner then
// becomes the network layer's host), left, asked about its owner, changed
// in type, and the invite overlay. SteamLobby tests the Steam layer's
// switch; SteamLobbyImpl only forwards to the extension.

#include "GameCode.h"

namespace ksl {

// title: undefined for the local alias followed by "'s game".
void zq_steam_SteamLobby_create(CInstance* self, CInstance* other, double type, double maxMembers,
                                const Value& title = Value());
void zq_steam_SteamLobby_lobbyCreated(CInstance* self, CInstance* other, const Value& success);
void zq_steam_SteamLobby_join(CInstance* self, CInstance* other, const Value& lobby);
void zq_steam_SteamLobby_lobbyJoined(CInstance* self, CInstance* other, const Value& success);
void zq_steam_SteamLobby_lobbyJoinRequested(CInstance* self, CInstance* other, const Value& lobby);
Value zq_steam_SteamLobby_leave(CInstance* self, CInstance* other);
Value zq_steam_SteamLobby_setData(CInstance* self, CInstance* other, const Value& key, const Value& value);
Value zq_steam_SteamLobby_setType(CInstance* self, CInstance* other, double type);
bool zq_steam_SteamLobby_isOwner(CInstance* self, CInstance* other);
Value zq_steam_SteamLobby_getOwner(CInstance* self, CInstance* other);
Value zq_steam_SteamLobby_showInviteOverlay(CInstance* self, CInstance* other);

Value zq_steam_SteamLobbyImpl_leave(CInstance* self, CInstance* other);
void zq_steam_SteamLobbyImpl_join(CInstance* self, CInstance* other, const Value& lobby);
void zq_steam_SteamLobbyImpl_create(CInstance* self, CInstance* other, double type, double maxMembers);
Value zq_steam_SteamLobbyImpl_setData(CInstance* self, CInstance* other, const Value& key, const Value& value);
Value zq_steam_SteamLobbyImpl_isOwner(CInstance* self, CInstance* other);
Value zq_steam_SteamLobbyImpl_getOwner(CInstance* self, CInstance* other);
Value zq_steam_SteamLobbyImpl_showInviteOverlay(CInstance* self, CInstance* other);

// The local user's owner text: the low half, ":", the high half.
Value zq_steam_owner_text(CInstance* self, CInstance* other);

}  // namespace ksl
