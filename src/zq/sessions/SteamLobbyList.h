#pragma once
// The Steam lobby list: a search for the open public lobbies of this game
// and version that the local user does not own, read by index. The public
// scripts answer neutral values while the Steam layer is off; the Impl
// scripts are one extension call each.

#include "GameCode.h"

namespace ksl {

double zq_steam_SteamLobbyList_request(CInstance* self, CInstance* other, double distance);
Value zq_steam_SteamLobbyList_isLoading(CInstance* self, CInstance* other);
double zq_steam_SteamLobbyList_addStringFilter(CInstance* self, CInstance* other, const Value& key, const Value& value,
                                               double comparison);
double zq_steam_SteamLobbyList_addNumericalFilter(CInstance* self, CInstance* other, const Value& key,
                                                  const Value& value, double comparison);
double zq_steam_SteamLobbyList_addDistanceFilter(CInstance* self, CInstance* other, double distance);
Value zq_steam_SteamLobbyList_getCount(CInstance* self, CInstance* other);
Value zq_steam_SteamLobbyList_getData(CInstance* self, CInstance* other, double index, const Value& key);
Value zq_steam_SteamLobbyList_getLobbyID(CInstance* self, CInstance* other, double index);
Value zq_steam_SteamLobbyList_join(CInstance* self, CInstance* other, double index);

}  // namespace ksl
