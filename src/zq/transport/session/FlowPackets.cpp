/*
 * Routes session packets while the flow runs, and holds the readers for delay, chat and buffer
 * packets. zq_net_game_handle checks the layout, reads the id and leaves the buffer just after it,
 * where the readers begin. Chat and buffer packets go through SenderSlot first, which takes the
 * slot byte and decides whether the link may use that slot.
 */
#include "zq/transport/session/FlowPackets.h"

#include <algorithm>

#include "zq/core/BuffersChecksumsAndDebugLog.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/LockstepFlow.h"
#include "zq/core/PlayerQueries.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/sessions/SessionQueriesAndSettings.h"
#include "zq/transport/link/LinkTable.h"
#include "zq/transport/session/InputStatePackets.h"
#include "zq/transport/session/PacketKinds.h"
#include "zq/transport/session/PacketLayouts.h"
#include "zq/transport/session/SharedPackets.h"

namespace ksl {

namespace {

constexpr double kFlowEnd = 246, kNoSlot = 255;

// A link that does not resolve counts as UID 0.
double LinkUid(const Value& link) {
    zqlink::Link* l = zq_link_core(link);
    return l ? l->uid : 0;
}

// The sender slot of a chat or buffer packet (255: none, -1), and whether
// the link may speak for it: a slot that holds another UID's player is not
// the link's.
bool SenderSlot(const Value& link, double buffer, double* slot) {
    *slot = ZqPacketIn{buffer}.U8();
    if (Eq(*slot, kNoSlot)) *slot = -1;
    // Only a slot held by another UID is refused. If slot 2 holds UID 7, a link with UID 9 fails;
    // an empty slot or 255 passes, and the callback gets the slot number or -1.
    Value player = *slot >= 0 ? zq_player_slot(*slot) : Value();
    return player.IsUndefined() || Eq(zq_field(player, kPlayerUid).Real(), LinkUid(link));
}

}  // namespace

void zq_net_game_handle(CInstance* self, CInstance* other, const Value& link, double buffer) {
    ScriptTraceScope trace("ksl_Script_zq_net_game_handle");
    if (!zq_net_packet_check(self, other, link, buffer)) return;
    const double id = ZqPacketIn{buffer}.U8();
    if (Eq(id, kFlowEnd)) {
        // Only the host ends the flow.
        if (!zq_net_from_host(link)) {
            zq_net_log("Warning", [&] { return "Ignored a flow end from " + zq_net_name(link); });
        } else if (!zq_get_is_server(self, other)) {
            // Reached only on a client: the host does not close its flow because of a packet.
            zq_flow_closeInner(self, other);
        }
    } else if (Eq(id, kStatePacket)) {
        zq_net_packet__state_read(self, other, link, buffer);
    } else {
        zq_net_Shared_handle(self, other, link, id, buffer);
    }
}

void zq_net_packet__delay_change_read(CInstance* self, CInstance* other, double buffer) {
    ScriptTraceScope trace("ksl_Script_zq_net_packet__delay_change_read");
    // The byte cannot be negative, so only the upper end needs a limit: with a maximum of 10, 12
    // becomes 10.
    const double delay = std::min(ZqPacketIn{buffer}.U8(), GlobalReal(kslVar_g_zq_lobby_max_input_delay));
    SetGlobal(kslVar_g_zq_flow_delay, delay);
    zq_net_log("State", [&] { return "Delay set to " + zq_net_text(delay) + " frames."; });
    (void)self, (void)other;
}

void zq_net_packet__chat_handle(CInstance* self, CInstance* other, const Value& link, double buffer) {
    ScriptTraceScope trace("ksl_Script_zq_net_packet__chat_handle");
    double slot = 0;
    if (!SenderSlot(link, buffer, &slot)) return;
    const Value text = ZqPacketIn{buffer}.Text();
    // One packet kind serves both phases; whether a flow is active picks the callback.
    zq_slot_call(self, other, IsGlobal(kslVar_g_zq_flow_is_active) ? kslVar_g_zq_flow_on_message : kslVar_g_zq_lobby_on_message,
                 text, slot, LinkUid(link));
}

void zq_net_packet__buffer_handle(CInstance* self, CInstance* other, const Value& link, double buffer) {
    ScriptTraceScope trace("ksl_Script_zq_net_packet__buffer_handle");
    double slot = 0;
    if (!SenderSlot(link, buffer, &slot)) return;
    // The layout check made the size equal the bytes that follow.
    const double size = ZqPacketIn{buffer}.U32();
    // An empty payload still gets a buffer of one byte, while the callback is told size 0.
    const double copy = zq_makeBuffer(self, other, std::max(size, 1.0));
    // Id, slot and size take 1 + 1 + 4 bytes, so the payload starts at 6. The position is read
    // only after the size has been.
    const double at = Call(kslFunc_buffer_tell, self, other, buffer).Real();
    if (size > 0) Call(kslFunc_buffer_copy, self, other, buffer, at, size, copy, 0);
    zq_slot_call(self, other, kslVar_g_zq_lobby_on_buffer, copy, size, slot, LinkUid(link));
    // The copy lives only as long as the callback, so a game that wants to keep the bytes must
    // copy them there.
    zq_freeBuffer(self, other, copy);
}

}  // namespace ksl

KSL_SCRIPT(zq_net_game_handle)
KSL_SCRIPT(zq_net_packet__delay_change_read)
KSL_SCRIPT(zq_net_packet__chat_handle)
KSL_SCRIPT(zq_net_packet__buffer_handle)
