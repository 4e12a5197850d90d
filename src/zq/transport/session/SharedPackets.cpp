/*
 * Handles the packets that mean the same on either side of a link, and holds the two steps other
 * session code shares: taking a link out and exchanging two slots. The dispatcher gets an id
 * already read and either reads the fields itself or passes the buffer on at that position. A
 * leaving peer's slots are dealt with first, through the player list, and its link is forgotten
 * last.
 */
#include "zq/transport/session/SharedPackets.h"

#include "zq/core/InputStates.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/PlayerAdvanceAndStateQueues.h"
#include "zq/core/PlayerQueries.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/core/StateEvents.h"
#include "zq/transport/link/LinkList.h"
#include "zq/transport/link/LinkTable.h"
#include "zq/transport/session/PacketKinds.h"
#include "zq/transport/session/FlowPackets.h"
#include "zq/transport/session/PacketLayouts.h"
#include "zq/transport/session/RoundTrips.h"

namespace ksl {

namespace {

// A peer's leaving: its slots leave the flow in frame order (an input state
// carrying the leaving event), or are freed at once in the lobby.
void Leaving(CInstance* self, CInstance* other, const Value& link, zqlink::Link& l, double buffer) {
    const double uid = l.uid;
    const double frame = ZqPacketIn{buffer}.U32();
    zq_net_log("State", [&] { return zq_net_name(link) + " is leaving @ " + zq_net_text(frame) + "."; });
    const Value players = Global(kslVar_g_zq_player_list);
    const bool flow = IsGlobal(kslVar_g_zq_flow_is_active);
    for (int i = 0, n = Call(kslFunc_ds_list_size, self, other, players).Int(); i < n; ++i) {
        Value player = zq_list_record(players.Real(), i);
        // There is no early exit after a match: a peer may own several slots, and each one has to
        // leave.
        if (player.IsUndefined() || !Eq(zq_field(player, kPlayerUid).Real(), uid)) continue;
        // During the flow the record stays in its slot and the leaving event is queued as input.
        // In the lobby there is no frame order to keep, so the entry is cleared straight away.
        if (flow) {
            Value state = zq_state_create(self, other);
            Call(kslFunc_ds_list_add, self, other, zq_field(state, kStateEvents),
                 zq_input_StateEvent_Leaving_new(self, other));
            zq_player_enqueue(self, other, player, i, state);
        } else {
            zq_player_destroy(self, other, player);
            Call(kslFunc_ds_list_set, self, other, players, i, Value());
        }
    }
    // Last, because it releases the link; the record behind l must not be used afterwards.
    zq_net_link_forget(self, other, link);
}

}  // namespace

void zq_net_link_forget(CInstance* self, CInstance* other, const Value& link) {
    zqlink::Link* l = zq_link_core(link);
    if (!l) return;
    const double uid = l->uid;
    // The callback runs before the link is destroyed and removed, so the game hears of the
    // departure while the link is still listed.
    if (IsGlobal(kslVar_g_zq_lobby_isActive)) zq_slot_call(self, other, kslVar_g_zq_lobby_on_departure, uid);
    zq_net_netlink_destroy(self, other, link, false);
    zq_link_remove(self, other, link);
    zq_link_release(link);
}

// Both entries are read before either is written, so neither is lost, and equal indexes change
// nothing in the list. The indexes are not checked here: the caller must pass slots inside the
// table, as the host does after its own range and ownership test.
void zq_net_slots_exchange(CInstance* self, CInstance* other, double a, double b) {
    Value list = Global(kslVar_g_zq_player_list);
    Value first = Call(kslFunc_ds_list_find_value, self, other, list, a);
    Value second = Call(kslFunc_ds_list_find_value, self, other, list, b);
    Call(kslFunc_ds_list_set, self, other, list, a, second);
    Call(kslFunc_ds_list_set, self, other, list, b, first);
    zq_slot_call(self, other, kslVar_g_zq_player_on_swap, a, b);
}

void zq_net_Shared_handle(CInstance* self, CInstance* other, const Value& link, double id, double buffer) {
    ScriptTraceScope trace("ksl_Script_zq_net_Shared_handle");
    zqlink::Link* l = zq_link_core(link);
    if (!l) return;
    ZqPacketIn in{buffer};
    switch (Int(id)) {
    case kSlotAlias: {
        const double slot = in.U8();
        const Value alias = in.Text();
        Value player = zq_player_slot(slot);
        // An alias is taken only from the slot's owner; for an empty slot or another player's it
        // is read and ignored.
        if (!player.IsUndefined() && Eq(zq_field(player, kPlayerUid).Real(), l->uid)) zq_wset(player, kPlayerAlias, alias);
        break;
    }
    case kRoundTrip: zq_net_packet__rtt_handle(self, other, link, buffer); break;
    // The link is gone when this returns, so nothing after it may touch l.
    case kLeaving: Leaving(self, other, link, *l, buffer); break;
    case kReplayView: l->replayView = in.U32(); break;
    case kChat: zq_net_packet__chat_handle(self, other, link, buffer); break;
    case kBuffer: zq_net_packet__buffer_handle(self, other, link, buffer); break;
    default: break;
    }
}

}  // namespace ksl

KSL_SCRIPT(zq_net_Shared_handle)
