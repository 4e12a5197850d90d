/*
 * Builds the session's control packets in a buffer the caller supplies. Each writer starts with
 * Packet, which rewinds and puts down the code and one byte, and some then append more fields at
 * the position it leaves. Nothing is sent here: afterwards the buffer's position stands just
 * behind the last byte written.
 */
#include "zq/transport/SessionPackets.h"

#include "Buffer/IBuffer.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/PlayerQueries.h"
#include "zq/core/PlayerSlotsAndRecords.h"

namespace ksl {

namespace {

// A code byte and a byte argument from the buffer's start.
void Packet(CInstance* self, CInstance* other, double buffer, double code, double argument) {
    // Without the rewind a reused buffer would keep its previous packet in front of this one.
    Call(kslFunc_buffer_seek, self, other, buffer, 0, 0);
    Call(kslFunc_buffer_write, self, other, buffer, buffer_u8, code);
    // The argument travels as one unsigned byte, so it has to lie within 0 to 255.
    Call(kslFunc_buffer_write, self, other, buffer, buffer_u8, argument);
}

}  // namespace

// Stand-ins until the session packets land: the writers the core and the
// lobby use.
void zq_net_packet__slot_release(CInstance* self, CInstance* other, double buffer, double slot) {
    ScriptTraceScope trace("ksl_Script_zq_net_packet__slot_release");
    Packet(self, other, buffer, 201, slot);
}

void zq_net_packet__delay_change_write(CInstance* self, CInstance* other, double buffer, double delay) {
    ScriptTraceScope trace("ksl_Script_zq_net_packet__delay_change_write");
    Packet(self, other, buffer, 252, delay);
}

void zq_net_packet__slot_count(CInstance* self, CInstance* other, double buffer, double count) {
    ScriptTraceScope trace("ksl_Script_zq_net_packet__slot_count");
    Packet(self, other, buffer, 203, count);
}

void zq_net_packet__message_write(CInstance* self, CInstance* other, double buffer, double slot, const Value& text) {
    ScriptTraceScope trace("ksl_Script_zq_net_packet__message_write");
    // A negative slot means no player slot and travels as 255, since a byte has no sign. Slot -1
    // with the text "hi" gives 253, 255, the two letters and a closing zero.
    Packet(self, other, buffer, 253, Lt(slot, 0) ? 255 : slot);
    Call(kslFunc_buffer_write, self, other, buffer, buffer_string, text);
}

void zq_net_packet__slot_alias(CInstance* self, CInstance* other, double buffer, double slot, const Value& alias) {
    ScriptTraceScope trace("ksl_Script_zq_net_packet__slot_alias");
    Packet(self, other, buffer, 204, slot);
    Call(kslFunc_buffer_write, self, other, buffer, buffer_string, alias);
}

void zq_net_packet__slot_update(CInstance* self, CInstance* other, double buffer, double slot) {
    ScriptTraceScope trace("ksl_Script_zq_net_packet__slot_update");
    // The uid and alias are read from the slot's record at the time of writing, so the packet
    // shows the player as of this call.
    const Value player = zq_player_slot(slot);
    Packet(self, other, buffer, 202, slot);
    // The fixed-size uid goes before the alias, whose length varies. For slot 3 in a byte-aligned
    // buffer: 202, 3, four bytes of uid, then the alias and its zero byte.
    Call(kslFunc_buffer_write, self, other, buffer, buffer_s32, zq_field(player, kPlayerUid));
    Call(kslFunc_buffer_write, self, other, buffer, buffer_string, zq_field(player, kPlayerAlias));
}

}  // namespace ksl

KSL_SCRIPT(zq_net_packet__slot_release)
KSL_SCRIPT(zq_net_packet__slot_alias)
KSL_SCRIPT(zq_net_packet__delay_change_write)
KSL_SCRIPT(zq_net_packet__slot_count)
KSL_SCRIPT(zq_net_packet__message_write)
KSL_SCRIPT(zq_net_packet__slot_update)
