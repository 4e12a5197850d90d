/*
 * Serves the game's menus from one of two sources, chosen anew on each call by Steam(): the hub's
 * entry list or the Steam lobby search. Without Steam the entry readers go through EntryAt into
 * the shared vector from zq_hub_entries(), so an index means something only until that list
 * changes. Hosting differs in its timing: with Steam the lobby is created and the host set-up runs
 * in the same call, while otherwise a request goes to the hub. Nothing is stored here; what lasts
 * between calls lives in the globals and in the hub and Steam modules.
 */
#include "zq/transport/hub/PublicGames.h"

#include <cmath>

#include "zq/core/LibraryStartUp.h"
#include "zq/core/RandomNumbersTimersUidsAndAddresses.h"
#include "zq/sessions/SteamLobby.h"
#include "zq/sessions/SteamLobbyList.h"
#include "zq/sessions/HostingJoiningStartingAndResetting.h"
#include "zq/transport/hub/HubConnection.h"
#include "zq/transport/hub/HubEntries.h"

namespace ksl {

namespace {

bool Steam() { return IsGlobal(kslVar_g_zq_has_steam); }

// The entry at the index as the engine's list look-up finds it, or null.
const ZqHubEntry* EntryAt(double index) {
    // Null with Steam as well, so the uid and rtt readers, which have no Steam branch of their
    // own, read 0 there. NaN and infinities must go before the cast to size_t below, which is
    // undefined for them.
    if (Steam() || !std::isfinite(index)) return nullptr;
    // 2.9 reads entry 2, and -0.5 becomes -0, which passes the test below and reads entry 0; -1
    // gives null.
    const double i = std::trunc(index);
    const std::vector<ZqHubEntry>& entries = zq_hub_entries();
    if (i < 0 || i >= double(entries.size())) return nullptr;
    // Points into the shared vector: use it before anything can change the list.
    return &entries[size_t(i)];
}

constexpr double kPublicLobby = 2, kFriendsLobby = 1;

// A lobby's number under the key; a missing one reads 0.
double SteamNumber(CInstance* self, CInstance* other, double index, const char* key) {
    Value text = zq_steam_SteamLobbyList_getData(self, other, index, Value(key));
    // Missing and empty text stop here, so the engine's real() is not handed an empty string; "6"
    // goes on and reads 6.
    if (!text.IsString() || text.Text()[0] == '\0') return 0;
    return Call(kslFunc_floor, self, other, Call(kslFunc_real, self, other, text)).Real();
}

std::string TextOf(const Value& v) { return v.IsString() ? std::string(v.Text()) : std::string(); }

}  // namespace

double zq_hub_get_entry_count(CInstance* self, CInstance* other) {
    return Steam() ? zq_steam_SteamLobbyList_getCount(self, other).Real() : double(zq_hub_entries().size());
}

double zq_hub_get_entry_uid(CInstance*, CInstance*, double index) {
    const ZqHubEntry* e = EntryAt(index);
    return e ? e->uid : 0;
}
Value zq_hub_get_entry_title(CInstance* self, CInstance* other, double index) {
    if (Steam()) return zq_steam_SteamLobbyList_getData(self, other, index, Value("title"));
    const ZqHubEntry* e = EntryAt(index);
    return e ? Value(e->title.c_str()) : Value();
}
Value zq_hub_get_entry_url(CInstance* self, CInstance* other, double index) {
    // The lobby ID's field 1 makes the url and its field 0 is given out as the port, so both must
    // be read at the same index to belong to one lobby.
    if (Steam()) return zq_type_url_fromInt(self, other, zq_field(zq_steam_SteamLobbyList_getLobbyID(self, other, index), 1));
    const ZqHubEntry* e = EntryAt(index);
    return Value(e ? e->url.c_str() : "");
}
double zq_hub_get_entry_port(CInstance* self, CInstance* other, double index) {
    if (Steam()) return zq_field(zq_steam_SteamLobbyList_getLobbyID(self, other, index), 0).Real();
    const ZqHubEntry* e = EntryAt(index);
    return e ? e->port : 0;
}
double zq_hub_get_entry_rtt(CInstance*, CInstance*, double index) {
    const ZqHubEntry* e = EntryAt(index);
    return e ? e->rtt : 0;
}
double zq_hub_get_entry_slots_total(CInstance* self, CInstance* other, double index) {
    if (Steam()) return SteamNumber(self, other, index, "slots");
    const ZqHubEntry* e = EntryAt(index);
    return e ? std::floor(e->slotsTotal) : 0;
}
double zq_hub_get_entry_slots_taken(CInstance* self, CInstance* other, double index) {
    if (Steam()) return SteamNumber(self, other, index, "players");
    const ZqHubEntry* e = EntryAt(index);
    return e ? std::floor(e->slotsTaken) : 0;
}

void zq_hub_refresh_entries(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_hub_refresh_entries");
    if (Steam()) zq_steam_SteamLobbyList_request(self, other, GlobalReal(kslVar_g_zq_hub_distance_filter));
    else zq_hub_request_list(self, other);
}

bool zq_hub_is_loading_entries(CInstance* self, CInstance* other) {
    if (Steam()) return zq_steam_SteamLobbyList_isLoading(self, other).True();
    return IsGlobal(kslVar_g_zq_hub_refreshingEntries);
}

void zq_hub_ping_entries(CInstance* self, CInstance* other) {
    if (Steam()) return;
    std::vector<ZqHubEntry>& entries = zq_hub_entries();
    // The count is taken once, so entries added while probing wait for the next call; the size is
    // also tested each round, so a list that shrinks from 5 to 3 ends the loop at 3.
    for (size_t i = 0, n = entries.size(); i < n && i < entries.size(); ++i) zq_hub_link_ping(self, other, entries[i]);
}

bool zq_hub_join_public(CInstance* self, CInstance* other, double index) {
    if (Steam()) return zq_steam_SteamLobbyList_join(self, other, index).True();
    const ZqHubEntry* e = EntryAt(index);
    if (!e) return false;
    // A copy, so that the url handed to the connect call stays valid even if the list changes
    // during it.
    const ZqHubEntry entry = *e;
    return zq_hub_connect_to_host(self, other, entry.uid, entry.url, entry.port);
}

void zq_hub_host_public(CInstance* self, CInstance* other, const Value& title) {
    if (Steam()) {
        zq_steam_SteamLobby_create(self, other, kPublicLobby, GlobalReal(kslVar_g_zq_lobby_slot_count_max) + 4, title);
        zq___hostConf(self, other, true);
        // Cleared after the host set-up, so the password ends up empty whatever that call left in
        // it.
        SetGlobal(kslVar_g_zq_net_password, "");
        return;
    }
    // Only an undefined title gets the default: alias "Ann" gives "Ann's game". An empty title
    // stays empty, and a value that is no string becomes empty text.
    const std::string named =
        title.IsUndefined() ? std::string(Global(kslVar_g_zq_player_local_alias).Text()) + "'s game" : TextOf(title);
    zq_hub_request_host_public(self, other, named);
}

void zq_hub_host_private(CInstance* self, CInstance* other, const Value& name) {
    // Set before the branch, so both ways of hosting leave the name in the global, as the value
    // given and not as TextOf would turn it.
    SetGlobal(kslVar_g_zq_hub_gameName, name);
    if (Steam()) {
        zq_steam_SteamLobby_create(self, other, kFriendsLobby, GlobalReal(kslVar_g_zq_lobby_slot_count_max) + 4, name);
        zq___hostConf(self, other, true);
        SetGlobal(kslVar_g_zq_net_password, "");
        return;
    }
    zq_hub_request_host_private(self, other, TextOf(name));
}

void zq_hub_host_stop(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_hub_host_stop");
    if (Steam()) zq_steam_SteamLobby_leave(self, other);
    else zq_hub_request_host_stop(self, other);
}

void zq_hub_join_private(CInstance* self, CInstance* other, const Value& name) {
    // With Steam this does nothing, and the caller gets no sign of it.
    if (!Steam()) zq_hub_request_join_private(self, other, TextOf(name));
}

}  // namespace ksl

KSL_SCRIPT(zq_hub_host_stop)
KSL_SCRIPT(zq_hub_refresh_entries)
