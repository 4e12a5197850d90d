/*
 * Writes and reads the packet that carries one input state for one slot. The reader tests that the
 * slot is occupied, that the link may speak for it and that the state reads whole, in that order,
 * and then queues the state on the slot's player.
 */
#include "zq/transport/session/InputStatePackets.h"

#include "zq/core/InputStateSerialisation.h"
#include "zq/core/InputStates.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/PlayerAdvanceAndStateQueues.h"
#include "zq/core/PlayerQueries.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/transport/link/LinkTable.h"
#include "zq/transport/session/PacketKinds.h"
#include "zq/transport/session/PacketLayouts.h"

namespace ksl {

void zq_net_packet__state_write(CInstance* self, CInstance* other, double buffer, double slot, const Value& state) {
    ScriptTraceScope trace("ksl_Script_zq_net_packet__state_write");
    // Starting at 0 puts the id first, where the layout check looks for it; the state's own bytes
    // begin at offset 2.
    Call(kslFunc_buffer_seek, self, other, buffer, 0, 0);
    zq_net_out_u8(self, other, buffer, kStatePacket);
    zq_net_out_u8(self, other, buffer, slot);
    zq_state_write(self, other, state, buffer, false);
}

void zq_net_packet__state_read(CInstance* self, CInstance* other, const Value& link, double buffer) {
    ScriptTraceScope trace("ksl_Script_zq_net_packet__state_read");
    zqlink::Link* l = zq_link_core(link);
    const double slot = ZqPacketIn{buffer}.U8();
    Value player = zq_player_slot(slot);
    // A state for an empty slot is dropped without a log line.
    if (player.IsUndefined() || !l) return;
    const double owner = zq_field(player, kPlayerUid).Real();
    const bool fromHost = zq_net_from_host(link);
    // During a replay the host may send states for slots it does not own; other links stay bound
    // to their own slot.
    if (!Eq(owner, l->uid) && !(IsGlobal(kslVar_g_zq_replay_is_playing) && fromHost)) {
        zq_net_log("Warning", [&] {
            return "Slot " + zq_net_text(slot) + " belongs to " + zq_net_text(owner) + ", got state from " +
                   zq_net_text(l->uid) + ".";
        });
        return;
    }
    // Created only after the ownership test, so the returns above leave nothing to free.
    Value state = zq_state_create(self, other);
    // The layout check covers only the slot byte of this packet, so this result is what tells a
    // cut or broken state from a whole one.
    if (!zq_state_read(self, other, state, buffer)) {
        zq_net_log("Warning", [&] { return "Dropped a malformed state for slot " + zq_net_text(slot) + " from " + zq_net_name(link); });
        zq_state_destroy(self, other, state);
        return;
    }
    // From here the state is left to the player's queue and must not be destroyed in this
    // function.
    zq_player_enqueue(self, other, player, slot, state);
}

}  // namespace ksl

KSL_SCRIPT(zq_net_packet__state_write)
KSL_SCRIPT(zq_net_packet__state_read)
