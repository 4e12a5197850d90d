/*
 * Runs the host's half of a session over the link list, the player list and one shared outgoing
 * buffer. Accepting a client gives its link a UID, tells both sides about each other, sends it the
 * slot table and then puts it in the list. From then on its packets are checked, matched against
 * that UID and the slot table, and the results broadcast; ids not handled here go on to the shared
 * handler. Start replies are collected on the links until none is missing, and then the go packets
 * are sent.
 */
#include "zq/transport/session/ServerSide.h"

#include <algorithm>
#include <cmath>

#include "zq/core/LibraryStartUp.h"
#include "zq/core/LockstepFlow.h"
#include "zq/core/PlayerQueries.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/core/RandomNumbersTimersUidsAndAddresses.h"
#include "zq/core/SlotOwnershipOperations.h"
#include "zq/transport/session/SessionPackets.h"
#include "zq/transport/link/LinkList.h"
#include "zq/transport/link/LinkTable.h"
#include "zq/transport/session/PacketKinds.h"
#include "zq/transport/session/PacketLayouts.h"
#include "zq/transport/session/RoundTrips.h"
#include "zq/transport/session/SharedPackets.h"

namespace ksl {

namespace {

// The longest start wait: a reply slower than this does not hold the game.
constexpr double kStartWaitLimit = 5000;
// A link's ping requests are relayed at most this often.
constexpr int64_t kPingRequestGapMs = 1000;

double PlayerList() { return GlobalReal(kslVar_g_zq_player_list); }
// Rewinds the one shared buffer, so a packet must be sent before the next one is begun.
double Out(CInstance* self, CInstance* other) { return zq_net_out_rewind(self, other); }

void Broadcast(CInstance* self, CInstance* other, double out) { zq_link_send(self, other, out); }

// Every link of the list, as values (the list may change while they are used).
std::vector<Value> Links(CInstance* self, CInstance* other) {
    std::vector<Value> links;
    Value list = Global(kslVar_g_zq_link_list);
    for (int i = 0, n = Call(kslFunc_ds_list_size, self, other, list).Int(); i < n; ++i)
        links.push_back(Call(kslFunc_ds_list_find_value, self, other, list, i));
    return links;
}

// Writes the packet without sending it; the caller sends the shared buffer. The last byte is 1
// when a newcomer is announced to the others and 0 when they are announced to the newcomer.
void Announce(CInstance* self, CInstance* other, double uid, const zqlink::Link& peer, bool sendRtt) {
    double out = Out(self, other);
    zq_net_out_u8(self, other, out, kPeerAnnounce);
    zq_net_out_s32(self, other, out, uid);
    zq_net_out_text(self, other, out, Value(peer.url.c_str()));
    zq_net_out_u32(self, other, out, peer.port);
    zq_net_out_text(self, other, out, zq_net_bounded(Value(peer.alias.c_str()), kZqAliasBytes));
    zq_net_out_u8(self, other, out, sendRtt ? 1 : 0);
}

// The entry is overwritten without destroying a record it may hold, so the slot should be empty
// beforehand.
void PutPlayer(CInstance* self, CInstance* other, double slot, double uid) {
    Value player = zq_player_create(self, other);
    zq_wset(player, kPlayerUid, uid);
    Call(kslFunc_ds_list_set, self, other, PlayerList(), slot, player);
}

// The range is tested before the slot is looked up: with 4 slots, index 4 is refused at once. A
// slot may take part when it is empty or belongs to the asking UID, so a client cannot move
// another player.
bool MaySwap(CInstance* self, CInstance* other, double slot, double count, double uid) {
    return Ge(slot, 0) && Lt(slot, count) &&
           (zq_player_is_empty(self, other, slot) || Eq(zq_player_get_uid(self, other, slot), uid));
}

void StartReply(CInstance* self, CInstance* other, const Value& link, zqlink::Link& l) {
    const double offset = GlobalReal(kslVar_g_zq_net_server_start_offset);
    // A zero offset means there is no start to reply to.
    if (Eq(offset, 0)) return;
    const double rtt = zq_getTimer(self, other) - offset;
    zq_net_log("State", [&] { return "Got start-reply from " + zq_net_name(link) + " in " + zq_net_text(rtt) + " ms."; });
    l.startDelay = rtt;
    bool ready = true;
    // A negative delay marks a link that has not replied yet; one such link holds back the start
    // for all.
    for (const Value& k : Links(self, other))
        if (zqlink::Link* kl = zq_link_core(k); kl && Lt(kl->startDelay, 0)) ready = false;
    zq_randomize(self, other);
    if (!ready) return;
    zq_net_log("State", [&] { return "Starting in " + zq_net_text(rtt) + " ms."; });
    for (const Value& k : Links(self, other)) {
        zqlink::Link* kl = zq_link_core(k);
        if (!kl) continue;
        double out = Out(self, other);
        zq_net_out_u8(self, other, out, kStartGo);
        // The reply that completes the set sets the total, and each link is sent what remains
        // after its own delay. With replies after 40 and 100 ms, the first link gets 60 and the
        // last gets 0, while the host waits 100.
        zq_net_out_s32(self, other, out, std::floor(rtt - kl->startDelay));
        zq_net_out_s32(self, other, out, GlobalReal(kslVar_g_zq_flow_initial_seed));
        zq_net_netlink_send(self, other, k, out);
    }
    zq_wait(std::clamp(rtt, 0.0, kStartWaitLimit));
    // With a synchronised start the flow is not started here; the flag is set instead.
    if (IsGlobal(kslVar_g_zq_flow_sync_start)) SetGlobal(kslVar_g_zq_flow_syncStartFlag, 1);
    else zq_flow_start(self, other);
}

}  // namespace

bool zq_net_server_has_room(const std::string& url) {
    int all = 0, fromUrl = 0;
    for (const Value& k : Links(nullptr, nullptr)) {
        zqlink::Link* l = zq_link_core(k);
        if (!l) continue;
        ++all;
        // Adds one when the address matches. Both limits count links already listed, so an address
        // with 8 links is refused a ninth.
        fromUrl += l->url == url;
    }
    return all < kZqLinksInAll && fromUrl < kZqLinksPerAddress;
}

void zq_net_server_accept(CInstance* self, CInstance* other, const Value& link, double slot) {
    ScriptTraceScope trace("ksl_Script_zq_net_server_accept");
    zqlink::Link* l = zq_link_core(link);
    if (!l) return;
    const double uid = zq_uid_create(self, other);
    // Set before any packet is written: the slot record below uses the same UID, and later
    // requests are checked for ownership against it.
    l->uid = uid;
    zq_net_log("State", [&] { return "Issuing slot #" + zq_net_text(slot) + " to " + zq_net_name(link); });
    double out = Out(self, other);
    zq_net_out_u8(self, other, out, kWelcome);
    zq_net_out_s32(self, other, out, GlobalReal(kslVar_g_zq_local_uid));
    zq_net_out_s32(self, other, out, uid);
    zq_net_out_text(self, other, out, zq_net_bounded(Global(kslVar_g_zq_player_local_alias), kZqAliasBytes));
    zq_net_netlink_send(self, other, link, out);
    Announce(self, other, uid, *l, true);
    Broadcast(self, other, GlobalReal(kslVar_g_zq_out));
    // The newcomer is not in the list yet, so this loop tells it about the others and not about
    // itself.
    for (const Value& k : Links(self, other)) {
        if (zqlink::Link* kl = zq_link_core(k)) {
            Announce(self, other, kl->uid, *kl, false);
            zq_net_netlink_send(self, other, link, GlobalReal(kslVar_g_zq_out));
        }
    }
    // This broadcast is for the clients already listed; the newcomer gets its own slot with the
    // rest of the table below. A viewer's -1 skips it.
    if (slot >= 0) {
        PutPlayer(self, other, slot, uid);
        out = Out(self, other);
        zq_net_packet__slot_update(self, other, out, slot);
        Broadcast(self, other, out);
    }
    const double count = zq_player_count_total(self, other);
    out = Out(self, other);
    zq_net_packet__slot_count(self, other, out, count);
    zq_net_netlink_send(self, other, link, out);
    for (double i = 0; i < count; ++i) {
        if (zq_player_is_empty(self, other, i)) continue;
        out = Out(self, other);
        zq_net_packet__slot_update(self, other, out, i);
        zq_net_netlink_send(self, other, link, out);
    }
    // Joins the list only after the introductions; added earlier, the link would turn up in the
    // loop over the others.
    zq_link_add(self, other, link);
    out = Out(self, other);
    zq_net_packet__delay_change_write(self, other, out, GlobalReal(kslVar_g_zq_flow_delay));
    zq_net_netlink_send(self, other, link, out);
    if (IsGlobal(kslVar_g_zq_replay_is_playing)) {
        out = Out(self, other);
        zq_net_out_u8(self, other, out, kReplayInfo);
        zq_net_out_u32(self, other, out, GlobalReal(kslVar_g_zq_replay_frames));
        zq_net_out_s32(self, other, out, GlobalReal(kslVar_g_zq_replay_view_uid));
        zq_net_out_u8(self, other, out, GlobalReal(kslVar_g_zq_replay_fileDelay));
        zq_net_netlink_send(self, other, link, out);
    }
    out = Out(self, other);
    // The first round-trip packet sets the exchange going, as the handler answers each one it
    // receives. Passing the link leaves the newcomer's own trip out of the worst value.
    zq_net_packet__rtt(self, other, out, link);
    zq_net_netlink_send(self, other, link, out);
    zq_slot_call(self, other, kslVar_g_zq_lobby_on_arrival, uid);
}

void zq_net_server_handle(CInstance* self, CInstance* other, const Value& link, double buffer) {
    ScriptTraceScope trace("ksl_Script_zq_net_server_handle");
    zqlink::Link* l = zq_link_core(link);
    // The layout check comes before the first read, so the field reads below can rely on the bytes
    // being there.
    if (!l || !zq_net_packet_check(self, other, link, buffer)) return;
    ZqPacketIn in{buffer};
    const double id = in.U8();
    const double count = zq_player_count_total(self, other);
    switch (Int(id)) {
    case kSlotRequest: {
        // Only a slot of the table: a larger index would grow it.
        const double slot = in.U8();
        if (!Lt(slot, count) || !zq_player_is_empty(self, other, slot)) return;
        PutPlayer(self, other, slot, l->uid);
        const double out = Out(self, other);
        zq_net_packet__slot_update(self, other, out, slot);
        Broadcast(self, other, out);
        zq_net_log("State", [&] { return "Slot " + zq_net_text(slot + 1) + " is now occupied by " + zq_net_text(l->uid); });
        return;
    }
    case kSlotRelease: {
        const double slot = in.U8();
        Value player = zq_player_slot(slot);
        // Only the owner can release a slot; an empty slot or another player's is ignored without
        // a reply.
        if (player.IsUndefined() || !Eq(zq_field(player, kPlayerUid).Real(), l->uid)) return;
        zq_player_destroy(self, other, player);
        Call(kslFunc_ds_list_set, self, other, PlayerList(), slot, Value());
        const double out = Out(self, other);
        zq_net_packet__slot_release(self, other, out, slot);
        Broadcast(self, other, out);
        zq_net_log("State", [&] { return "Slot " + zq_net_text(slot + 1) + " was released."; });
        return;
    }
    case kSlotSwap: {
        // Declarators are evaluated left to right, so the first byte goes to a and the second to
        // b.
        const double a = in.U8(), b = in.U8();
        if (!MaySwap(self, other, a, count, l->uid) || !MaySwap(self, other, b, count, l->uid)) return;
        const double out = Out(self, other);
        zq_net_out_u8(self, other, out, kSlotSwap);
        zq_net_out_u8(self, other, out, a);
        zq_net_out_u8(self, other, out, b);
        Broadcast(self, other, out);
        zq_net_slots_exchange(self, other, a, b);
        return;
    }
    case kPingRequest: {
        const double uid = in.S32();
        const int64_t now = int64_t(zq_getTimer(self, other));
        // INT64_MIN stands for no earlier request and is tested first, because subtracting it
        // would overflow. After a request at 5000, one at 5900 is dropped and one at 6000 passes.
        if (l->pingRequestTime != INT64_MIN && now - l->pingRequestTime < kPingRequestGapMs) return;
        // Stamped before the lookup, so a request for an unknown UID also uses up the interval.
        // Dropped requests do not extend it.
        l->pingRequestTime = now;
        Value asked = zq_link_get_link(uid);
        if (asked.IsUndefined()) return;
        const double out = Out(self, other);
        zq_net_out_u8(self, other, out, kPingOrder);
        zq_net_out_s32(self, other, out, l->uid);
        zq_net_netlink_send(self, other, asked, out);
        return;
    }
    case kStart: StartReply(self, other, link, *l); return;
    default: zq_net_Shared_handle(self, other, link, id, buffer); return;
    }
}

void zq_net_server_drop(CInstance* self, CInstance* other, const Value& link) {
    zqlink::Link* l = zq_link_core(link);
    if (!l) return;
    // Copied now because forgetting the link releases it, and the departure packet still needs the
    // UID.
    const double uid = l->uid;
    bool owned = false;
    for (double i = 0, n = zq_player_count_total(self, other); i < n; ++i) {
        // The loop does not stop at the first match, since one client may own several slots.
        if (zq_player_is_empty(self, other, i) || !Eq(zq_player_get_uid(self, other, i), uid)) continue;
        owned = true;
        zq_player_drop(self, other, i);
    }
    if (owned) return;
    zq_net_link_forget(self, other, link);
    const double out = Out(self, other);
    zq_net_out_u8(self, other, out, kDeparture);
    zq_net_out_s32(self, other, out, uid);
    Broadcast(self, other, out);
}

}  // namespace ksl

KSL_SCRIPT(zq_net_server_accept)
KSL_SCRIPT(zq_net_server_handle)
