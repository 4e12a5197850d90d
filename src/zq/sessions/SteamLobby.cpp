/*
 * Creates, joins and leaves Steam lobbies and publishes the session's details as lobby data.
 * Creating and joining take two steps: the first call only starts the request, and
 * zq_steam_SteamLobby_lobbyCreated or zq_steam_SteamLobby_lobbyJoined goes on when the Steam layer
 * passes on the event. Between the two, g_zq_steam_SteamLobby_creatingLobby marks a creation still
 * under way. The Impl functions call the extension without looking at the Steam switch; testing it
 * is left to the functions above them.
 */
#include "zq/sessions/SteamLobby.h"

#include "zq/core/ArraysVectorsAndIterators.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/PlayerQueries.h"
#include "zq/core/RandomNumbersTimersUidsAndAddresses.h"
#include "zq/sessions/HostingJoiningStartingAndResetting.h"
#include "zq/sessions/Lobby.h"
#include "zq/sessions/SteamExtensionScriptSide.h"
#include "zq/sessions/SteamLayer.h"
#include "zq/transport/link/LinkList.h"
#include "zq/transport/net/NetworkCore.h"

namespace ksl {

namespace {

Value LobbyText(CInstance* self, CInstance* other, const Value& v) { return Call(kslFunc_string, self, other, v); }

// "<high>:<low>" of a lobby id, as the debug lines write it.
Value LobbyIdText(CInstance* self, CInstance* other, const Value& id) {
    // The pair [1, 5] gives "1:5".
    Value t = LobbyText(self, other, zq_field(id, 0));
    t += Value(":");
    t += LobbyText(self, other, zq_field(id, 1));
    return t;
}

void LobbyLine(CInstance* self, CInstance* other, const char* category, Value text) {
    zq_steam_log(self, other, category, text);
}

}  // namespace

Value zq_steam_owner_text(CInstance* self, CInstance* other) {
    Value user = Global(kslVar_g_zq_steam_localUser);
    Value t = LobbyText(self, other, zq_field(user, 0));
    t += Value(":");
    t += LobbyText(self, other, zq_field(user, 1));
    return t;
}

void zq_steam_SteamLobby_create(CInstance* self, CInstance* other, double type, double maxMembers, const Value& title) {
    Value named = title;
    // Only a missing title is replaced, an empty one is kept. The alias "Player" gives "Player's
    // game".
    if (named.IsUndefined()) {
        named = Global(kslVar_g_zq_player_local_alias);
        named += Value("'s game");
    }
    // Set before the request goes out: until the answer comes, zq_steam_SteamLobby_isOwner gives
    // true on this flag alone, so the creator counts as the owner. The title is kept as well,
    // because it can be published only once the lobby exists.
    SetGlobal(kslVar_g_zq_steam_SteamLobby_creatingLobby, 1);
    SetGlobal(kslVar_g_zq_steam_SteamLobby_lobbyTitle, named);
    SetGlobal(kslVar_g_zq_steam_SteamLobby_lobbyType, type);
    zq_steam_SteamLobbyImpl_create(self, other, type, maxMembers);
}

void zq_steam_SteamLobby_lobbyCreated(CInstance* self, CInstance* other, const Value& success) {
    // A success value that is missing or no number counts as a failure.
    const bool ok = success.IsNumber() && success.True();
    LobbyLine(self, other, "Steam", Value(ok ? "Created a lobby." : "Failed to create a lobby."));
    // Cleared on both outcomes; from here on the extension is asked who owns the lobby.
    SetGlobal(kslVar_g_zq_steam_SteamLobby_creatingLobby, 0);
    if (!ok) {
        // The lobby is closed before the game hears of the error, so its handler runs with the
        // session already left.
        zq_lobby_close(self, other);
        Value port = Global(kslVar_g_zq_net_server_port);
        zq_slot_call(self, other, kslVar_g_zq_lobby_on_error, Value("host_failure"), Value(""), port);
        return;
    }
    // Each entry passes the switch test in zq_steam_SteamLobby_setData, so nothing is written if
    // Steam was turned off while the request was under way.
    auto set = [&](const char* key, const Value& value) { zq_steam_SteamLobby_setData(self, other, Value(key), value); };
    set("game", Global(kslVar_g_zq_game_name));
    set("version", LobbyText(self, other, Global(kslVar_g_zq_game_version)));
    set("title", Global(kslVar_g_zq_steam_SteamLobby_lobbyTitle));
    set("owner", zq_steam_owner_text(self, other));
    // With 4 slots and 2 players, "avail" is 2 and "open" 1. With 4 of 4 taken, "avail" is 0, and
    // "open" stays 1 only if viewers are allowed. The values are those of this moment.
    const double slots = zq_player_count_total(self, other);
    const double players = zq_player_count_active(self, other);
    const bool viewersAllowed = IsGlobal(kslVar_g_zq_lobby_allow_viewers);
    // -1 tells a lobby that takes no viewers from one that has none yet, which gives 0.
    const double viewers = viewersAllowed ? zq_link_count_viewers() : -1;
    set("slots", LobbyText(self, other, slots));
    set("players", LobbyText(self, other, players));
    set("avail", LobbyText(self, other, slots - players));
    set("viewers", LobbyText(self, other, viewers));
    set("open", LobbyText(self, other, Lt(players, slots) || viewersAllowed ? 1.0 : 0.0));
}

void zq_steam_SteamLobby_join(CInstance* self, CInstance* other, const Value& lobby) {
    if (!zq_steam_active()) return;
    Value line("Joining lobby ");
    line += LobbyIdText(self, other, lobby);
    line += Value("...");
    LobbyLine(self, other, "Steam", line);
    // The old lobby is left before the new one is asked for. Leaving also clears the creation
    // flag, so this peer no longer counts as the owner on account of an unfinished creation.
    zq_steam_SteamLobby_leave(self, other);
    zq_steam_SteamLobbyImpl_join(self, other, lobby);
}

void zq_steam_SteamLobby_lobbyJoined(CInstance* self, CInstance* other, const Value& success) {
    const bool ok = success.IsNumber() && success.True();
    LobbyLine(self, other, "Steam", Value(ok ? "Joined a lobby." : "Failed to join a lobby."));
    SetGlobal(kslVar_g_zq_steam_SteamLobby_creatingLobby, 0);
    Value owner = zq_steam_SteamLobby_getOwner(self, other);
    // The owner's id serves as the network address: the low half is turned into the address and
    // the high half goes in the second argument. For the owner [1, 5] that is the address made
    // from 5, and 1.
    zq_net_join(self, other, zq_type_url_fromInt(self, other, zq_field(owner, 1)), zq_field(owner, 0).Real());
}

void zq_steam_SteamLobby_lobbyJoinRequested(CInstance* self, CInstance* other, const Value& lobby) {
    Value line("Requested to join ");
    line += LobbyIdText(self, other, lobby);
    LobbyLine(self, other, "State", line);
    // The reset has to come first; after the join it would act on the session that is just being
    // entered.
    zq_reset(self, other);
    zq_steam_SteamLobby_join(self, other, lobby);
}

Value zq_steam_SteamLobby_leave(CInstance* self, CInstance* other) {
    // With the switch off the creation flag is left alone too; zq_steam_SteamLobby_isOwner gives
    // true in that state whatever the flag says.
    if (!zq_steam_active()) return Value(false);
    SetGlobal(kslVar_g_zq_steam_SteamLobby_creatingLobby, 0);
    return zq_steam_SteamLobbyImpl_leave(self, other);
}

Value zq_steam_SteamLobby_setData(CInstance* self, CInstance* other, const Value& key, const Value& value) {
    if (!zq_steam_active()) return Value(false);
    return zq_steam_SteamLobbyImpl_setData(self, other, key, value);
}

Value zq_steam_SteamLobby_setType(CInstance* self, CInstance* other, double type) {
    if (!zq_steam_active()) return Value(false);
    return steam_dll(kslFunc_steam_lobby_set_type, self, other, type);
}

bool zq_steam_SteamLobby_isOwner(CInstance* self, CInstance* other) {
    // Without Steam there is no other owner to ask about, so this peer counts as the owner. The
    // same holds while its own lobby is still being created.
    if (!zq_steam_active() || IsGlobal(kslVar_g_zq_steam_SteamLobby_creatingLobby)) return true;
    return zq_steam_SteamLobbyImpl_isOwner(self, other).True();
}

Value zq_steam_SteamLobby_getOwner(CInstance* self, CInstance* other) {
    if (!zq_steam_active()) {
        // A pair of zeros keeps the result's shape, so a caller can read both halves without a
        // test, as zq_steam_SteamLobby_lobbyJoined does.
        const Value none[] = {Value(0.0), Value(0.0)};
        return zq_array_decl(2, none);
    }
    return zq_steam_SteamLobbyImpl_getOwner(self, other);
}

Value zq_steam_SteamLobby_showInviteOverlay(CInstance* self, CInstance* other) {
    if (!zq_steam_active()) return Value(false);
    return zq_steam_SteamLobbyImpl_showInviteOverlay(self, other);
}

Value zq_steam_SteamLobbyImpl_leave(CInstance* self, CInstance* other) {
    return steam_dll(kslFunc_steam_lobby_leave, self, other);
}
// Nothing is returned, because the outcome is not known yet; it comes with the "lobby_joined"
// event.
void zq_steam_SteamLobbyImpl_join(CInstance* self, CInstance* other, const Value& lobby) {
    steam_lobby_join_id(self, other, lobby);
}
// As with joining, the outcome comes later, with the "lobby_created" event.
void zq_steam_SteamLobbyImpl_create(CInstance* self, CInstance* other, double type, double maxMembers) {
    steam_dll(kslFunc_steam_lobby_create, self, other, type, maxMembers);
}
Value zq_steam_SteamLobbyImpl_setData(CInstance* self, CInstance* other, const Value& key, const Value& value) {
    return steam_dll(kslFunc_steam_lobby_set_data, self, other, key, value);
}
// Gives 0 when the extension lacks the function, which zq_steam_SteamLobby_isOwner turns into
// false.
Value zq_steam_SteamLobbyImpl_isOwner(CInstance* self, CInstance* other) {
    return steam_dll(kslFunc_steam_lobby_is_owner, self, other);
}
// The result is already a [high, low] pair, the same shape as the zeros given while Steam is off.
Value zq_steam_SteamLobbyImpl_getOwner(CInstance* self, CInstance* other) {
    return steam_lobby_get_owner_id(self, other);
}
Value zq_steam_SteamLobbyImpl_showInviteOverlay(CInstance* self, CInstance* other) {
    return steam_dll(kslFunc_steam_lobby_activate_invite_overlay, self, other);
}

}  // namespace ksl
