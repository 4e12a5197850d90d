/*
 * Narrows and starts a search for lobbies, then reads what it found by index. The functions keep
 * no state of their own: filters and results live in the Steam extension, so order matters. A
 * filter counts for the request that follows it, and the count, data and ids mean something once
 * isLoading has turned false. Each function tests the Steam layer first, so callers need no test
 * of their own.
 */
#include "zq/sessions/SteamLobbyList.h"

#include "zq/core/ArraysVectorsAndIterators.h"
#include "zq/sessions/SteamExtensionScriptSide.h"
#include "zq/sessions/SteamLayer.h"
#include "zq/sessions/SteamLobby.h"

namespace ksl {

namespace {
constexpr double kEqual = 0, kNotEqual = 3;
}  // namespace

double zq_steam_SteamLobbyList_request(CInstance* self, CInstance* other, double distance) {
    if (!zq_steam_active()) return 0;
    // The filters must all be in place before the request at the end, which is the call that uses
    // them.
    zq_steam_SteamLobbyList_addStringFilter(self, other, Value("game"), Global(kslVar_g_zq_game_name), kEqual);
    zq_steam_SteamLobbyList_addNumericalFilter(self, other, Value("version"), Global(kslVar_g_zq_game_version), kEqual);
    // The hosting side publishes "open" as 1 while a player slot is free or viewers are allowed,
    // so full lobbies without viewers drop out here.
    zq_steam_SteamLobbyList_addNumericalFilter(self, other, Value("open"), Value(1.0), kEqual);
    zq_steam_SteamLobbyList_addStringFilter(self, other, Value("owner"), zq_steam_owner_text(self, other), kNotEqual);
    zq_steam_SteamLobbyList_addDistanceFilter(self, other, distance);
    steam_dll(kslFunc_steam_lobby_list_request, self, other);
    return 0;
}

Value zq_steam_SteamLobbyList_isLoading(CInstance* self, CInstance* other) {
    return zq_steam_active() ? steam_dll(kslFunc_steam_lobby_list_is_loading, self, other) : Value(0.0);
}

double zq_steam_SteamLobbyList_addStringFilter(CInstance* self, CInstance* other, const Value& key, const Value& value,
                                               double comparison) {
    if (zq_steam_active()) steam_dll(kslFunc_steam_lobby_list_add_string_filter, self, other, key, value, comparison);
    return 0;
}

double zq_steam_SteamLobbyList_addNumericalFilter(CInstance* self, CInstance* other, const Value& key,
                                                  const Value& value, double comparison) {
    if (zq_steam_active()) steam_dll(kslFunc_steam_lobby_list_add_numerical_filter, self, other, key, value, comparison);
    return 0;
}

double zq_steam_SteamLobbyList_addDistanceFilter(CInstance* self, CInstance* other, double distance) {
    if (zq_steam_active()) steam_dll(kslFunc_steam_lobby_list_add_distance_filter, self, other, distance);
    return 0;
}

Value zq_steam_SteamLobbyList_getCount(CInstance* self, CInstance* other) {
    return zq_steam_active() ? steam_dll(kslFunc_steam_lobby_list_get_count, self, other) : Value(0.0);
}

Value zq_steam_SteamLobbyList_getData(CInstance* self, CInstance* other, double index, const Value& key) {
    return zq_steam_active() ? steam_dll(kslFunc_steam_lobby_list_get_data, self, other, index, key) : Value();
}

// Answers a pair in either case, so a caller can index both halves without a test; with the layer
// off both are 0.
Value zq_steam_SteamLobbyList_getLobbyID(CInstance* self, CInstance* other, double index) {
    if (zq_steam_active()) return steam_lobby_list_get_lobby_id(self, other, index);
    const Value none[] = {Value(0.0), Value(0.0)};
    return zq_array_decl(2, none);
}

Value zq_steam_SteamLobbyList_join(CInstance* self, CInstance* other, double index) {
    if (!zq_steam_active()) return Value(0.0);
    // The game tracks one lobby at a time, so the current one is left before the new one is asked
    // for.
    zq_steam_SteamLobby_leave(self, other);
    return steam_dll(kslFunc_steam_lobby_list_join, self, other, index);
}

}  // namespace ksl
