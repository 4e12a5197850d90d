/*
 * Finds out at start-up whether Steam can be used and keeps the answer in g_zq_steam_is_available,
 * while g_zq_steam_is_active is the switch that can be turned later. The update and the clean-up
 * do nothing while the switch is off. Steam's answers arrive later as events:
 * zq_steam_SteamImpl_asyncEvent reads their map and calls the matching lobby handler.
 */
#include "zq/sessions/SteamLayer.h"

#include "zq/core/ArraysVectorsAndIterators.h"
#include "zq/core/BuffersChecksumsAndDebugLog.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/sessions/SteamExtensionScriptSide.h"
#include "zq/sessions/SteamLobby.h"
#include "zq/sessions/SteamLobbyList.h"

namespace ksl {

void zq_steam_log(CInstance* self, CInstance* other, const char* category, const Value& text) {
    // Both switches must be on, the Steam one and the category's own.
    if (IsGlobal(kslVar_g_zq_debug_steam) && zq_debug_on(category)) zq_debug_log(self, other, Value(category), text);
}

void zq_steam_init(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_steam_init");
    const bool usable = zq_steam_SteamImpl_init(self, other);
    SetGlobal(kslVar_g_zq_steam_is_active, usable ? 1.0 : 0.0);
    SetGlobal(kslVar_g_zq_steam_is_available, usable ? 1.0 : 0.0);
    if (!usable) {
        // Only a failure touches g_zq_has_steam here; after a successful start it keeps the value
        // it had.
        SetGlobal(kslVar_g_zq_has_steam, 0);
        return;
    }
    Value alias = zq_steam_SteamImpl_getLocalAlias(self, other);
    // The engine's own Steam services do not run in this game (it names no
    // application), so the name is usually empty: the alias stays then.
    if (alias.IsString() && alias.Text()[0] != '\0') SetGlobal(kslVar_g_zq_player_local_alias, alias);
}

bool zq_steam_set_active(CInstance*, CInstance*, const Value& flag) {
    // This comes before the availability test, so asking for the state already in force succeeds
    // even without Steam: with both globals 0, asking for 0 gives true and asking for 1 gives
    // false.
    if (Same(flag, Global(kslVar_g_zq_steam_is_active))) return true;
    if (!IsGlobal(kslVar_g_zq_steam_is_available)) return false;
    SetGlobal(kslVar_g_zq_steam_is_active, flag);
    // Kept equal to the switch, because zq_get_is_server looks at g_zq_has_steam to decide whether
    // the lobby's owner is the host.
    SetGlobal(kslVar_g_zq_has_steam, flag);
    return true;
}

void zq_steam_update(CInstance* self, CInstance* other) {
    if (zq_steam_active()) zq_steam_SteamImpl_update(self, other);
}

void zq_steam_cleanup(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_steam_cleanup");
    if (zq_steam_active()) zq_steam_SteamImpl_cleanup(self, other);
}

void zq_steam_setPlayedWith(CInstance* self, CInstance* other, const Value& id) {
    zq_steam_SteamImpl_setPlayedWith(self, other, id);
}

bool zq_steam_SteamImpl_init(CInstance* self, CInstance* other) {
    // A failed check returns before the user's id is asked, so g_zq_steam_localUser is then left
    // as it was.
    if (!steam_net_check_version(self, other)) return false;
    Value high = steam_dll(kslFunc_steam_get_user_steam_id_high, self, other);
    Value low = steam_dll(kslFunc_steam_get_user_steam_id_low, self, other);
    const Value halves[] = {low, high};
    SetGlobal(kslVar_g_zq_steam_localUser, zq_array_decl(2, halves));
    return true;
}

void zq_steam_SteamImpl_update(CInstance* self, CInstance* other) { steam_dll(kslFunc_steam_net_update, self, other); }

Value zq_steam_SteamImpl_getLocalAlias(CInstance* self, CInstance* other) {
    // Undefined when the engine has no such function; the string test in zq_steam_init then keeps
    // the alias.
    return CallIfPresent(kslFunc_steam_get_persona_name, self, other);
}

void zq_steam_SteamImpl_setPlayedWith(CInstance* self, CInstance* other, const Value& id) {
    steam_dll(kslFunc_steam_user_set_played_with, self, other, zq_field(id, 0), zq_field(id, 1));
}

void zq_steam_SteamImpl_asyncEvent(CInstance* self, CInstance* other, const Value& event) {
    ScriptTraceScope trace("ksl_Script_zq_steam_SteamImpl_asyncEvent");
    auto find = [&](const char* key) { return Call(kslFunc_ds_map_find_value, self, other, event, Value(key)); };
    Value type = find("event_type");
    // A type that is no string becomes an empty name, which matches no branch, so the event is
    // ignored, as one with an unknown name is.
    const std::string name = type.IsString() ? type.Text() : "";
    if (name == "lobby_created") {
        zq_steam_SteamLobby_lobbyCreated(self, other, find("success"));
    } else if (name == "lobby_joined") {
        zq_steam_SteamLobby_lobbyJoined(self, other, find("success"));
    } else if (name == "lobby_join_requested") {
        // High half first, the order in which steam_lobby_join_id reads the pair when the request
        // gets there.
        const Value halves[] = {find("lobby_id_high"), find("lobby_id_low")};
        zq_steam_SteamLobby_lobbyJoinRequested(self, other, zq_array_decl(2, halves));
    } else if (name == "lobby_list" && IsGlobal(kslVar_g_zq_debug_steam) && zq_debug_on("State")) {
        // The event only writes a debug line, so the lobbies are not counted unless that line is
        // wanted.
        Value line("Loaded ");
        line += Call(kslFunc_string, self, other, zq_steam_SteamLobbyList_getCount(self, other));
        line += Value(" lobbies.");
        zq_debug_log(self, other, Value("State"), line);
    }
}

void zq_steam_SteamImpl_cleanup(CInstance*, CInstance*) {}

}  // namespace ksl

KSL_SCRIPT(zq_steam_init)
KSL_SCRIPT(zq_steam_cleanup)
KSL_SCRIPT(zq_steam_SteamImpl_asyncEvent)
