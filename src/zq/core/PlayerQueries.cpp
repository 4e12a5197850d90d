/*
 * Answers questions about the slot list by reading the records afresh, through a few shared
 * predicates and the two scans Count and Find. An empty slot is an undefined record, which the
 * predicates reject before they touch a field. State kept between calls is the local count and
 * serial of the poll under way, which ZqPoll sets and restores. The setters write straight into
 * the record, and an alias change may also go out over the links.
 */
#include "zq/core/PlayerQueries.h"

#include "zq/core/ArraysVectorsAndIterators.h"
#include "zq/core/InputStates.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/core/RandomNumbersTimersUidsAndAddresses.h"
#include "zq/sessions/SteamExtensionScriptSide.h"
#include "zq/sessions/SteamLobby.h"
#include "zq/transport/link/LinkList.h"
#include "zq/transport/link/LinkTable.h"
#include "zq/transport/session/SessionPackets.h"

namespace ksl {

namespace {

// Needs an occupied slot; the callers test the record for undefined first.
double Uid(const Value& player) { return zq_field(player, kPlayerUid).Real(); }
bool Local(const Value& player) { return !player.IsUndefined() && zq_player_get_isLocal(player); }
// Not the plain opposite of Local: an empty slot is neither, so the active count is the local
// count plus the remote count.
bool Remote(const Value& player) { return !player.IsUndefined() && !zq_player_get_isLocal(player); }
bool Viewed(const Value& player) { return !player.IsUndefined() && True(zq_field(player, kPlayerViewed).Real()); }
bool Active(const Value& player) { return !player.IsUndefined(); }

// The length is found by reading entries until one fails, with the lock held for the whole walk.
// Empty slots count too, and a list that does not exist yet gives 0.
double Slots() {
    Value list = Global(kslVar_g_zq_player_list);
    if (!list.IsNumber()) return 0;
    DsLock lock;
    double n = 0;
    while (Ds_ListValue(list.Real(), n)) ++n;
    return n;
}

// The slots from 0 up: how many match, or where the k-th match is (-1).
template <class Match>
double Count(Match match) {
    // The size is taken once, before the scan; the match gets both record and index because
    // NewSource needs the slot's position.
    double n = 0;
    for (double i = 0, size = Slots(); i < size; ++i) n += match(zq_player_slot(i), i) ? 1 : 0;
    return n;
}
// k drops by one at each match, and the slot that takes it below -0.5 is the answer. For k = 1 the
// first match leaves 0 and the second leaves -1, so the second is returned. The half-unit margin
// absorbs small rounding errors in a k that comes as a double.
template <class Match>
double Find(double k, Match match) {
    if (Lt(k, 0)) return -1;
    for (double i = 0, size = Slots(); i < size; ++i) {
        if (match(zq_player_slot(i), i) && (k -= 1) < -0.5) return i;
    }
    return -1;
}

// Whether the slot is the first occupied one of its owner.
bool NewSource(const Value& player, double slot) {
    // With owners 5, 5, empty, 7 in slots 0 to 3, slots 0 and 3 pass: there are two sources, and
    // source 1 has UID 7.
    if (player.IsUndefined()) return false;
    for (double j = 0; j < slot; ++j) {
        Value before = zq_player_slot(j);
        if (!before.IsUndefined() && Eq(Uid(before), Uid(player))) return false;
    }
    return true;
}

// A figure of the link to the slot's owner; 0 for an empty or local slot
// and a slot without a link.
double LinkFigure(double slot, double zqlink::Link::*field) {
    // The caller picks the figure by member pointer, so the tests for an empty slot, a local slot
    // and a missing link stand in one place.
    Value player = zq_player_slot(slot);
    if (!Remote(player)) return 0;
    const zqlink::Link* link = zq_link_core(zq_link_get_link(Uid(player)));
    return link ? link->*field : 0;
}

}  // namespace

// The other queries reach records through here, so before the list exists every slot reads as
// empty.
Value zq_player_slot(double slot) {
    Value list = Global(kslVar_g_zq_player_list);
    return list.IsNumber() ? zq_list_record(list.Real(), slot) : Value();
}

double zq_player_count_total(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_zq_player_count_total");
    return Slots();
}
double zq_get_players(CInstance* self, CInstance* other) { return zq_player_count_total(self, other); }

// Unlike the total, this leaves out the empty slots.
double zq_player_count_active(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_zq_player_count_active");
    return Count([](const Value& p, double) { return Active(p); });
}

namespace {
// The count and the number of the poll under way, or -1 and 0 outside one.
double g_localCountOfPoll = -1;
// g_pollsMade only rises, while g_pollSerial goes back to the outer poll's number when a nested
// poll ends. Keeping them apart stops a number from being given out twice.
uint64_t g_pollSerial = 0, g_pollsMade = 0;
}  // namespace

double zq_player_count_local(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_zq_player_count_local");
    // The test is for 0 or more, since a poll with no local slot has a valid count of 0; -1 alone
    // means that no count is held.
    if (g_localCountOfPoll >= 0) return g_localCountOfPoll;
    return Count([](const Value& p, double) { return Local(p); });
}

// The outer values are saved first. The count is then set to -1, or zq_player_count_local would
// hand back the outer poll's figure instead of counting again. The null instances do no harm, as
// that function ignores them. A poll nested in number 7 may get 8; after it ends 7 is current
// again, and the next poll gets 9.
ZqPoll::ZqPoll() : outerCount_(g_localCountOfPoll), outerSerial_(g_pollSerial) {
    g_localCountOfPoll = -1;
    g_localCountOfPoll = zq_player_count_local(nullptr, nullptr);
    g_pollSerial = ++g_pollsMade;
}
// Restoring the saved values is right only if polls end in the reverse order of their making, as
// scoped objects do.
ZqPoll::~ZqPoll() {
    g_localCountOfPoll = outerCount_;
    g_pollSerial = outerSerial_;
}

uint64_t zq_poll_serial() { return g_pollSerial; }

double zq_player_count_remote(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_zq_player_count_remote");
    return Count([](const Value& p, double) { return Remote(p); });
}

double zq_player_count_viewed(CInstance* self, CInstance* other) {
    ScriptTraceScope trace("ksl_Script_zq_player_count_viewed");
    // Outside a flow the viewed marks are not read at all.
    if (!IsGlobal(kslVar_g_zq_flow_is_active)) return zq_player_count_local(self, other);
    return Count([](const Value& p, double) { return Viewed(p); });
}

double zq_player_count_uid(CInstance*, CInstance*, double uid) {
    ScriptTraceScope trace("ksl_Script_zq_player_count_uid");
    return Count([uid](const Value& p, double) { return Active(p) && Eq(Uid(p), uid); });
}

// Gives the number of valid k for zq_player_find_source, as both use NewSource.
double zq_player_count_sources(CInstance*, CInstance*) {
    ScriptTraceScope trace("ksl_Script_zq_player_count_sources");
    return Count(NewSource);
}

double zq_player_find_active(CInstance*, CInstance*, double k) {
    return Find(k, [](const Value& p, double) { return Active(p); });
}
double zq_player_find_local(CInstance*, CInstance*, double k) {
    return Find(k, [](const Value& p, double) { return Local(p); });
}
double zq_player_find_remote(CInstance*, CInstance*, double k) {
    return Find(k, [](const Value& p, double) { return Remote(p); });
}
double zq_player_find_viewed(CInstance*, CInstance*, double k) {
    // The 0 is returned without looking at slot 0, so it may name an empty slot. The count can
    // also be larger than 1 here, since zq_player_count_viewed then counts local slots.
    if (!IsGlobal(kslVar_g_zq_flow_is_active)) return Eq(k, 0) ? 0 : -1;
    return Find(k, [](const Value& p, double) { return Viewed(p); });
}
double zq_player_find_uid(CInstance*, CInstance*, double uid, double k) {
    return Find(k, [uid](const Value& p, double) { return Active(p) && Eq(Uid(p), uid); });
}
double zq_player_find_source(CInstance*, CInstance*, double k) {
    // Find yields a slot index, which is turned into its owner's UID; the -1 of a failed search
    // must not reach Uid.
    double slot = Find(k, NewSource);
    return slot < 0 ? 0 : Uid(zq_player_slot(slot));
}

// For an index outside the list this is true and the four tests below are false.
bool zq_player_is_empty(CInstance*, CInstance*, double slot) { return zq_player_slot(slot).IsUndefined(); }
bool zq_player_is_active(CInstance*, CInstance*, double slot) { return Active(zq_player_slot(slot)); }
bool zq_player_is_local(CInstance*, CInstance*, double slot) { return Local(zq_player_slot(slot)); }
bool zq_player_is_remote(CInstance*, CInstance*, double slot) { return Remote(zq_player_slot(slot)); }
bool zq_player_is_viewed(CInstance*, CInstance*, double slot) { return Viewed(zq_player_slot(slot)); }

// With Steam the host is the lobby's owner; without, the link to the host
// names it.
bool zq_player_is_server(CInstance* self, CInstance* other, double slot) {
    ScriptTraceScope trace("ksl_Script_zq_player_is_server");
    Value player = zq_player_slot(slot);
    if (player.IsUndefined()) return false;
    // The owner's Steam id is rebuilt from the link's port and its URL read as a number, then
    // compared with the lobby owner. A slot whose UID has no link falls through to the test below.
    if (IsGlobal(kslVar_g_zq_has_steam)) {
        Value link = zq_link_get_link(Uid(player));
        if (const zqlink::Link* l = link.IsUndefined() ? nullptr : zq_link_core(link)) {
            Value id = steam_id_create(Value(double(l->port)), zq_type_url_toInt(self, other, Value(l->url.c_str())));
            return steam_id_equals(id, zq_steam_SteamLobby_getOwner(self, other));
        }
    }
    // No link to a host means that this peer is the host or plays locally, so its own slots are
    // the server's. Otherwise each slot with the host's UID passes, which may be several.
    Value link = Global(kslVar_g_zq_net_server_link);
    if (link.IsUndefined()) return Local(player);
    const zqlink::Link* host = zq_link_core(link);
    return host && Eq(Uid(player), host->uid);
}

Value zq_player_get_alias(CInstance*, CInstance*, double slot) {
    ScriptTraceScope trace("ksl_Script_zq_player_get_alias");
    Value player = zq_player_slot(slot);
    return player.IsUndefined() ? Value("") : zq_field(player, kPlayerAlias);
}

double zq_player_get_uid(CInstance*, CInstance*, double slot) {
    Value player = zq_player_slot(slot);
    return player.IsUndefined() ? 0 : Uid(player);
}

Value zq_player_get_scheme(CInstance*, CInstance*, double slot) {
    Value player = zq_player_slot(slot);
    return player.IsUndefined() ? Value() : zq_field(player, kPlayerScheme);
}

double zq_player_get_gamepad(CInstance*, CInstance*, double slot) {
    Value player = zq_player_slot(slot);
    return player.IsUndefined() ? -1 : zq_field(player, kPlayerGamepad).Real();
}

// These differ only in the link field they read; mtt is the one called remoteRtt there.
double zq_player_get_rtt(CInstance*, CInstance*, double slot) { return LinkFigure(slot, &zqlink::Link::rtt); }
double zq_player_get_mtt(CInstance*, CInstance*, double slot) { return LinkFigure(slot, &zqlink::Link::remoteRtt); }
double zq_player_get_att(CInstance*, CInstance*, double slot) { return LinkFigure(slot, &zqlink::Link::att); }

// The queue length is the number of frames the slot can still advance without new input.
double zq_player_get_state_count(CInstance* self, CInstance* other, double slot) {
    Value player = zq_player_slot(slot);
    return player.IsUndefined() ? 0 : Call(kslFunc_ds_list_size, self, other, zq_field(player, kPlayerStateQueue)).Real();
}

Value zq_player_get_state(CInstance* self, CInstance* other, double slot, double k) {
    // The count is 0 for an empty slot, so this range test also guarantees that the record read
    // below exists.
    if (Lt(k, 0) || Ge(k, zq_player_get_state_count(self, other, slot))) return Value();
    // The state still belongs to the queue. Once zq_player_advance takes it, it is current for one
    // frame, previous for the next and then destroyed, so it should not be held for long.
    return Call(kslFunc_ds_list_find_value, self, other, zq_field(zq_player_slot(slot), kPlayerStateQueue), k);
}

Value zq_player_get_seed(CInstance*, CInstance*, double slot) {
    ScriptTraceScope trace("ksl_Script_zq_player_get_seed");
    Value player = zq_player_slot(slot);
    if (player.IsUndefined()) return 0;
    // Read from the state in play, not from the newest one queued, so it is the seed that was
    // stored when that state was made.
    return zq_array_wget(zq_field(player, kPlayerCurrent), kStateSeed);
}

Value zq_player_get_button_node(CInstance* self, CInstance* other, double slot, const Value& name) {
    ScriptTraceScope trace("ksl_Script_zq_player_get_button_node");
    Value map = Global(kslVar_g_zq_button_map);
    // Tested first because a missing key has no number to use as an index.
    if (!Call(kslFunc_ds_map_exists, self, other, map, name).True()) return Value();
    double b = Call(kslFunc_ds_map_find_value, self, other, map, name).Real();
    Value player = zq_player_slot(slot);
    if (Local(player) && !zq_field(player, kPlayerScheme).IsUndefined()) {
        // The same index b serves the scheme's nodes and the default ones, so both arrays must
        // keep the buttons in the same order.
        return zq_array_wget(zq_field(zq_field(player, kPlayerScheme), 0), b);
    }
    return Global(kslVar_g_zq_button_nodes, At(b));
}

bool zq_player_set_alias(CInstance* self, CInstance* other, double slot, const Value& alias) {
    ScriptTraceScope trace("ksl_Script_zq_player_set_alias");
    Value player = zq_player_slot(slot);
    // An unchanged alias stops here, which also spares the links a packet.
    if (player.IsUndefined() || Same(zq_field(player, kPlayerAlias), alias)) return false;
    // Written for remote slots as well; the test below keeps such a change from being sent on from
    // here.
    zq_wset(player, kPlayerAlias, alias);
    if (IsGlobal(kslVar_g_zq_net_is_online) && Local(player)) {
        // The packet is built in the shared output buffer and sent at once, so nothing else may
        // write to that buffer between the two calls.
        Value out = Global(kslVar_g_zq_out);
        zq_net_packet__slot_alias(self, other, out.Real(), slot, alias);
        zq_link_send(self, other, out.Real());
    }
    return true;
}

// Takes effect at the slot's next poll, since zq_player_advance reads the scheme from the record
// each time. States already queued keep the input they were polled with.
bool zq_player_set_scheme(CInstance*, CInstance*, double slot, const Value& scheme) {
    Value player = zq_player_slot(slot);
    if (!Local(player)) return false;
    zq_wset(player, kPlayerScheme, scheme);
    return true;
}

bool zq_player_set_gamepad(CInstance*, CInstance*, double slot, double gamepad) {
    Value player = zq_player_slot(slot);
    // Remote slots are refused, as they are not polled on this peer.
    if (!Local(player)) return false;
    zq_wset(player, kPlayerGamepad, gamepad);
    return true;
}

}  // namespace ksl

KSL_SCRIPT(zq_player_count_total)
KSL_SCRIPT(zq_get_players)
KSL_SCRIPT(zq_player_count_active)
KSL_SCRIPT(zq_player_count_local)
KSL_SCRIPT(zq_player_count_remote)
KSL_SCRIPT(zq_player_count_viewed)
KSL_SCRIPT(zq_player_count_uid)
KSL_SCRIPT(zq_player_count_sources)
KSL_SCRIPT(zq_player_is_empty)
KSL_SCRIPT(zq_player_is_active)
KSL_SCRIPT(zq_player_is_local)
KSL_SCRIPT(zq_player_is_remote)
KSL_SCRIPT(zq_player_is_viewed)
KSL_SCRIPT(zq_player_is_server)
KSL_SCRIPT(zq_player_get_alias)
KSL_SCRIPT(zq_player_get_uid)
KSL_SCRIPT(zq_player_get_scheme)
KSL_SCRIPT(zq_player_get_gamepad)
KSL_SCRIPT(zq_player_get_rtt)
KSL_SCRIPT(zq_player_get_mtt)
KSL_SCRIPT(zq_player_get_att)
KSL_SCRIPT(zq_player_get_state_count)
KSL_SCRIPT(zq_player_get_state)
KSL_SCRIPT(zq_player_get_seed)
KSL_SCRIPT(zq_player_get_button_node)
KSL_SCRIPT(zq_player_set_alias)
KSL_SCRIPT(zq_player_set_scheme)
KSL_SCRIPT(zq_player_set_gamepad)

KSL_SCRIPT(zq_player_find_active)
KSL_SCRIPT(zq_player_find_local)
KSL_SCRIPT(zq_player_find_remote)
KSL_SCRIPT(zq_player_find_viewed)
KSL_SCRIPT(zq_player_find_uid)
KSL_SCRIPT(zq_player_find_source)
