/*
 * Handles session packets on the joining side while no flow runs. zq_net_client_handle checks a
 * packet's layout, reads its id, tests whether this link may send that kind, and only then acts on
 * it. The read position belongs to the buffer, so helpers given the reader or the buffer go on
 * right after the id. Welcome stores this side's UID, which SlotUpdate later compares against, and
 * opens the lobby. A start takes two packets: kStart is echoed to the host, and kStartGo brings
 * the wait and the seed.
 */
#include "zq/transport/session/ClientSide.h"

#include <algorithm>
#include <initializer_list>

#include "zq/core/LibraryStartUp.h"
#include "zq/core/LockstepFlow.h"
#include "zq/core/PlayerQueries.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/core/RandomNumbersTimersUidsAndAddresses.h"
#include "zq/sessions/Lobby.h"
#include "zq/transport/hub/HubConnection.h"
#include "zq/transport/hub/HubMessages.h"
#include "zq/transport/link/LinkList.h"
#include "zq/transport/link/LinkTable.h"
#include "zq/transport/net/NetworkCore.h"
#include "zq/transport/session/Authentication.h"
#include "zq/transport/session/FlowPackets.h"
#include "zq/transport/session/PacketKinds.h"
#include "zq/transport/session/PacketLayouts.h"
#include "zq/transport/session/RoundTrips.h"
#include "zq/transport/session/SharedPackets.h"

namespace ksl {

namespace {

// Packets only the host sends.
constexpr int kFromHostOnly[] = {kSlotRelease, kSlotUpdate, kSlotCount, kSlotSwap, kPeerAnnounce, kPingOrder, kError,
                                 kWelcome, kDeparture, kReplayInfo, kStart, kStartGo, kDelay};
constexpr double kHubUid = -9000;
// The longest start wait a host may ask for.
constexpr double kLongestStartWait = 5000;

// The list's index is the slot number, and an undefined entry is an empty slot.
double Players() { return GlobalReal(kslVar_g_zq_player_list); }

bool FromHostOnly(int id) { return std::find(std::begin(kFromHostOnly), std::end(kFromHostOnly), id) != std::end(kFromHostOnly); }

// The hub's welcome counts only on the link of a hub join still connecting.
bool HubJoin(const Value& link, const zqlink::Link& l) {
    // HubWelcome sets the active flag and clears the server link, so a repeated welcome fails here
    // and is ignored.
    return !IsGlobal(kslVar_g_zq_hub_is_active) && zq_net_from_host(link) && l.connecting &&
           l.url == zq_net_peer_address(Global(kslVar_g_zq_hub_url)).Text() &&
           Eq(double(l.port), GlobalReal(kslVar_g_zq_hub_port));
}

void HubWelcome(CInstance* self, CInstance* other, const Value& link, zqlink::Link& l, double hubUid) {
    // The link leaves the link table before its UID changes and is not added again; from here on
    // it is held in g_zq_hub_link.
    zq_link_remove(self, other, link);
    l.uid = kHubUid;
    // The hub link asks for what it missed like any other: a lost list
    // start would leave a list loading for good.
    SetGlobal(kslVar_g_zq_hub_link, link);
    // With the server link cleared, zq_net_from_host is false for every link, so host-only packets
    // are ignored until a new server link is set.
    SetGlobal(kslVar_g_zq_net_server_link, Value());
    SetGlobal(kslVar_g_zq_hub_localUID, hubUid);
    SetGlobal(kslVar_g_zq_hub_is_active, 1);
    // The callback runs after all the hub globals are set, so the game can already use them, and
    // before the entries are asked for.
    zq_slot_call(self, other, kslVar_g_zq_hub_on_start);
    zq_hub_refresh_entries(self, other);
}

void SlotUpdate(CInstance* self, CInstance* other, double slot, double uid, const Value& alias) {
    // The slot is a byte from the packet and may lie past the end of the list, so it is tested
    // before anything is touched.
    if (!Lt(slot, zq_player_count_total(self, other))) return;
    Value old = zq_player_slot(slot);
    // The old record is destroyed before its entry is overwritten, as the list would hold no
    // reference to it afterwards.
    if (!old.IsUndefined()) zq_player_destroy(self, other, old);
    Value player = zq_player_create(self, other);
    zq_wset(player, kPlayerUid, uid);
    zq_wset(player, kPlayerAlias, alias);
    Call(kslFunc_ds_list_set, self, other, Players(), slot, player);
    // For this side's own slot the local alias replaces the one the host sent, cut to the same
    // bound as in the auth packet.
    if (Eq(uid, GlobalReal(kslVar_g_zq_local_uid)))
        zq_player_set_alias(self, other, slot, zq_net_bounded(Global(kslVar_g_zq_player_local_alias), kZqAliasBytes));
    // Slots count from 0 in packets and from 1 in the log: slot 0 is shown as "Slot 1".
    zq_net_log("State", [&] { return "Slot " + zq_net_text(slot + 1) + " is now occupied by " + zq_net_text(uid); });
}

void PeerAnnounce(CInstance* self, CInstance* other, ZqPacketIn in) {
    const double uid = in.S32();
    const Value address = in.Text();
    const double port = in.S32();
    const Value alias = in.Text();
    // The host link's socket is passed on when it has one; otherwise an undefined value goes to
    // zq_net_netlink_create.
    zqlink::Link* host = zq_link_core(Global(kslVar_g_zq_net_server_link));
    Value peer = zq_net_netlink_create(self, other, host && host->hasSocket ? Value(double(host->socket)) : Value(),
                                       address, port);
    zqlink::Link* p = zq_link_core(peer);
    // UID and alias are set before the link is added, so the table never holds this peer without
    // them.
    p->uid = uid;
    p->alias = alias.Text();
    zq_link_add(self, other, peer);
    const uint8_t hello = kHello;
    // The greeting is one raw byte, sent past zq_net_netlink_send. A failed send changes only the
    // log line: the peer stays in the table and the game still hears of its arrival.
    const bool sent = p->SendRaw(&hello, 1);
    zq_net_log("State", [&] { return (sent ? "Connecting to " : "Couldn't connect to ") + zq_net_name(peer); });
    // The packet's last byte. Nothing since the alias has read from this buffer, so the position
    // still fits.
    p->wantsRtt = in.U8() != 0;
    zq_slot_call(self, other, kslVar_g_zq_lobby_on_arrival, uid);
}

void Welcome(CInstance* self, CInstance* other, const Value& link, zqlink::Link& l, ZqPacketIn in) {
    l.connecting = false;
    const double hostUid = in.S32(), ownUid = in.S32();
    const Value alias = in.Text();
    // The UID changes between removal and adding, so that the link is entered under the host's UID
    // and zq_link_get_link can find it by that.
    zq_link_remove(self, other, link);
    l.uid = hostUid;
    zq_link_add(self, other, link);
    // The local UID must be in place before slot updates come, or SlotUpdate would not know this
    // side's own slot.
    SetGlobal(kslVar_g_zq_local_uid, ownUid);
    l.alias = alias.Text();
    zq_net_log("State", [&] { return "UID is " + zq_net_text(ownUid) + ", server UID is " + zq_net_text(hostUid); });
    zq_lobby_open(self, other);
}

void Start(CInstance* self, CInstance* other, ZqPacketIn in) {
    // A wait of -50 becomes 0 and is skipped; 8000 becomes 5000. The wait comes before the seed in
    // the packet, so it is read first.
    const double delay = std::clamp(in.S32(), 0.0, kLongestStartWait);
    SetGlobal(kslVar_g_zq_flow_initial_seed, in.S32());
    zq_net_log("State", [&] { return "Starting in " + zq_net_text(delay) + "ms."; });
    if (delay > 0) zq_wait(delay);
    // With sync start on, only a flag is raised here, and this function does not start the flow.
    if (IsGlobal(kslVar_g_zq_flow_sync_start)) SetGlobal(kslVar_g_zq_flow_syncStartFlag, 1);
    else zq_flow_start(self, other);
}

}  // namespace

void zq_net_client_handle(CInstance* self, CInstance* other, const Value& link, double buffer) {
    ScriptTraceScope trace("ksl_Script_zq_net_client_handle");
    zqlink::Link* l = zq_link_core(link);
    // The layout check comes before the first read, so the cases below can read their fields
    // without testing the length again.
    if (!l || !zq_net_packet_check(self, other, link, buffer)) return;
    ZqPacketIn in{buffer};
    const int id = Int(in.U8());
    // Two gates: host-only kinds must come on the server link, and a hub welcome must answer a hub
    // join. Either failure is logged and changes nothing.
    if ((FromHostOnly(id) && !zq_net_from_host(link)) || (id == zqhub::kHubWelcome && !HubJoin(link, *l))) {
        zq_net_log("Warning", [&] { return "Ignored packet #" + std::to_string(id) + " from " + zq_net_name(link); });
        return;
    }
    switch (id) {
    case zqhub::kHubWelcome: HubWelcome(self, other, link, *l, in.S32()); return;
    case kProbeReply:
        // A late answer to a probe of this host, sent before the join on a
        // link of its own, took the first sequence number that the host's
        // welcome also has: the join's link forgets it, or the welcome would
        // be dropped as a copy.
        if (l->connecting && zq_net_from_host(link)) {
            l->recvSeq = 0;
            l->ackDue = false;
        }
        return;
    case kSlotRelease: {
        const double slot = in.U8();
        Value player = zq_player_slot(slot);
        // Releasing an empty slot changes nothing but is still logged.
        if (!player.IsUndefined()) {
            zq_player_destroy(self, other, player);
            Call(kslFunc_ds_list_set, self, other, Players(), slot, Value());
        }
        zq_net_log("State", [&] { return "Slot " + zq_net_text(slot + 1) + " was released."; });
        return;
    }
    case kSlotUpdate: {
        // Declarators are evaluated from left to right, which keeps the reads in packet order. As
        // arguments of one call, their order would not be fixed.
        const double slot = in.U8(), uid = in.S32();
        SlotUpdate(self, other, slot, uid, in.Text());
        return;
    }
    case kSlotCount: {
        // Clamped to this side's own limits: with limits 2 and 8, a count of 20 becomes 8.
        const double count = std::clamp(in.U8(), GlobalReal(kslVar_g_zq_lobby_slot_count_min),
                                        GlobalReal(kslVar_g_zq_lobby_slot_count_max));
        zq_player_set_count(self, other, count);
        zq_net_log("State", [&] { return "Slot count set to " + zq_net_text(count) + "."; });
        return;
    }
    case kSlotSwap: {
        const double a = in.U8(), b = in.U8(), n = zq_player_count_total(self, other);
        // Both slots must exist, or neither is changed.
        if (Lt(a, n) && Lt(b, n)) zq_net_slots_exchange(self, other, a, b);
        return;
    }
    case kPeerAnnounce: PeerAnnounce(self, other, in); return;
    case kHello: zq_net_log("State", [&] { return "Got UDP hi from " + zq_net_name(link); }); return;
    case kPingOrder: {
        // The host names a peer by UID. The round-trip packet goes to that peer, not back to the
        // host, and an unknown UID is ignored.
        Value asker = zq_link_get_link(in.S32());
        if (asker.IsUndefined()) return;
        const double out = zq_net_out_rewind(self, other);
        zq_net_packet__rtt(self, other, out, asker);
        zq_net_netlink_send(self, other, asker, out);
        return;
    }
    case kError: zq_net_packet__error_handle(self, other, link, in.U8()); return;
    case kAuth: zq_net_log("State", [&] { return "Got auth from " + zq_net_name(link); }); return;
    case kWelcome: Welcome(self, other, link, *l, in); return;
    case kDeparture: {
        const double uid = in.S32();
        Value gone = zq_link_get_link(uid);
        if (gone.IsUndefined()) return;
        // The callback comes first, while the departed peer can still be found by its UID. Release
        // is last, because the calls before it still use the link.
        zq_slot_call(self, other, kslVar_g_zq_lobby_on_departure, uid);
        zq_link_remove(self, other, gone);
        zq_net_netlink_destroy(self, other, gone, false);
        zq_link_release(gone);
        return;
    }
    case kReplayInfo:
        // While this flag is set, zq_net_packet__state_read takes states for any occupied slot
        // from the host.
        SetGlobal(kslVar_g_zq_replay_is_playing, 1);
        SetGlobal(kslVar_g_zq_replay_frames, in.U32());
        SetGlobal(kslVar_g_zq_replay_view_uid, in.S32());
        SetGlobal(kslVar_g_zq_replay_fileDelay, in.U8());
        return;
    case kStart: {
        zq_net_log("State", [&] { return std::string("Got start-request."); });
        // The answer is the same one-byte packet sent back; the flow itself waits for kStartGo.
        const double out = zq_net_out_rewind(self, other);
        zq_net_out_u8(self, other, out, kStart);
        zq_net_netlink_send(self, other, link, out);
        return;
    }
    case kStartGo: Start(self, other, in); return;
    case kDelay: zq_net_packet__delay_change_read(self, other, buffer); return;
    default: zq_net_Shared_handle(self, other, link, id, buffer); return;
    }
}

// The time stamp is taken after the packet has been sent, and only if the link still resolves.
void zq_net_client_accept(CInstance* self, CInstance* other, const Value& link) {
    ScriptTraceScope trace("ksl_Script_zq_net_client_accept");
    const double out = zq_net_out_rewind(self, other);
    zq_net_packet__rtt(self, other, out, link);
    zq_net_netlink_send(self, other, link, out);
    if (zqlink::Link* l = zq_link_core(link)) l->rttStamp = int64_t(zq_getTimer(self, other));
}

}  // namespace ksl

KSL_SCRIPT(zq_net_client_handle)
KSL_SCRIPT(zq_net_client_accept)
