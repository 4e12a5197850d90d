/*
 * Builds small session packets in a buffer the caller supplies and later sends. Each writer goes
 * through one helper that seeks to the start and puts down the id and a byte argument; those with
 * more fields append them at the position it leaves. Nothing is sent here, and a second call on
 * the same buffer overwrites the first packet.
 */
#include "zq/transport/session/SessionPackets.h"

#include "zq/core/LibraryStartUp.h"
#include "zq/core/PlayerQueries.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/transport/session/PacketKinds.h"
#include "zq/transport/session/PacketLayouts.h"

namespace ksl {

namespace {

// A code byte and a byte argument from the buffer's start.
void Packet(CInstance* self, CInstance* other, double buffer, double code, double argument) {
    Call(kslFunc_buffer_seek, self, other, buffer, 0, 0);
    zq_net_out_u8(self, other, buffer, code);
    zq_net_out_u8(self, other, buffer, argument);
}

}  // namespace

void zq_net_packet__slot_release(CInstance* self, CInstance* other, double buffer, double slot) {
    ScriptTraceScope trace("ksl_Script_zq_net_packet__slot_release");
    Packet(self, other, buffer, kSlotRelease, slot);
}

void zq_net_packet__delay_change_write(CInstance* self, CInstance* other, double buffer, double delay) {
    ScriptTraceScope trace("ksl_Script_zq_net_packet__delay_change_write");
    Packet(self, other, buffer, kDelay, delay);
}

void zq_net_packet__slot_count(CInstance* self, CInstance* other, double buffer, double count) {
    ScriptTraceScope trace("ksl_Script_zq_net_packet__slot_count");
    Packet(self, other, buffer, kSlotCount, count);
}

void zq_net_packet__message_write(CInstance* self, CInstance* other, double buffer, double slot, const Value& text) {
    ScriptTraceScope trace("ksl_Script_zq_net_packet__message_write");
    // The slot travels as an unsigned byte, so a negative one such as -1 is sent as 255.
    Packet(self, other, buffer, kMessage, Lt(slot, 0) ? 255 : slot);
    zq_net_out_text(self, other, buffer, text);
}

void zq_net_packet__slot_alias(CInstance* self, CInstance* other, double buffer, double slot, const Value& alias) {
    ScriptTraceScope trace("ksl_Script_zq_net_packet__slot_alias");
    Packet(self, other, buffer, kSlotAlias, slot);
    // Cut to the bound the receiver's layout check applies, so a long alias is shortened instead
    // of costing the whole packet.
    zq_net_out_text(self, other, buffer, zq_net_bounded(alias, kZqAliasBytes));
}

void zq_net_packet__slot_update(CInstance* self, CInstance* other, double buffer, double slot) {
    ScriptTraceScope trace("ksl_Script_zq_net_packet__slot_update");
    // The slot must hold a player, as the UID and alias are read from its record without a test.
    // The UID starts at offset 2 and the alias at 6, so the longest packet is 6 + 32 + 1 = 39
    // bytes.
    const Value player = zq_player_slot(slot);
    Packet(self, other, buffer, kSlotUpdate, slot);
    zq_net_out_s32(self, other, buffer, zq_field(player, kPlayerUid).Real());
    zq_net_out_text(self, other, buffer, zq_net_bounded(zq_field(player, kPlayerAlias), kZqAliasBytes));
}

}  // namespace ksl

KSL_SCRIPT(zq_net_packet__slot_release)
KSL_SCRIPT(zq_net_packet__slot_alias)
KSL_SCRIPT(zq_net_packet__delay_change_write)
KSL_SCRIPT(zq_net_packet__slot_count)
KSL_SCRIPT(zq_net_packet__message_write)
KSL_SCRIPT(zq_net_packet__slot_update)
