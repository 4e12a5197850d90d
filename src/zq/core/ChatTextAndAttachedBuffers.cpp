/*
 * Attaches chat texts and byte buffers to a local player's pending lists, and reads back the text
 * and buffers held by a slot's current input state. Pending and current are separate: nothing here
 * moves an entry across, so a queued text is not at once what zq_text_get returns. Depending on a
 * global mode, a text also or instead goes out immediately as a message packet. For sending, an
 * omitted slot means the local player.
 */
#include "zq/core/ChatTextAndAttachedBuffers.h"

#include <cstring>

#include "Buffer/IBuffer.h"
#include "zq/core/InputStateSerialisation.h"
#include "zq/core/InputStates.h"
#include "zq/core/LibraryStartUp.h"
#include "zq/core/PlayerQueries.h"
#include "zq/core/PlayerSlotsAndRecords.h"
#include "zq/transport/link/LinkList.h"
#include "zq/transport/session/SessionPackets.h"

namespace ksl {

namespace {

// The slot given, or the local one.
double SlotOr(CInstance* self, CInstance* other, const Value& slot) {
    return slot.IsUndefined() ? zq_player_find_local(self, other) : slot.Real();
}

// The seq of the slot's current state, or undefined.
Value CurrentField(double slot, int field) {
    // Serves any field of the state. Undefined also covers an unknown slot and a player without a
    // current state, so callers test just one value.
    Value player = zq_player_slot(slot);
    if (player.IsUndefined()) return Value();
    Value current = zq_field(player, kPlayerCurrent);
    return current.IsUndefined() ? Value() : zq_field(current, field);
}

// Buffer j of the slot's current state, or undefined.
Value BufferAt(CInstance* self, CInstance* other, double slot, double j) {
    Value seq = CurrentField(slot, kStateSeq);
    // The order matters: the list must be known to exist before its size is asked. Valid j run
    // from 0 to size - 1.
    if (seq.IsUndefined() || Lt(j, 0) || Ge(j, Call(kslFunc_ds_list_size, self, other, seq).Real())) return Value();
    return Call(kslFunc_ds_list_find_value, self, other, seq, j);
}

bool Owned(const Value& player) { return !player.IsUndefined() && zq_player_get_isLocal(player); }

}  // namespace

bool zq_text_send(CInstance* self, CInstance* other, const Value& text, const Value& slotArg) {
    ScriptTraceScope trace("ksl_Script_zq_text_send");
    double slot = SlotOr(self, other, slotArg);
    Value player = zq_player_slot(slot);
    // The mode picks the route: below 0 only the pending list, 0 both, above 0 only the message
    // packet.
    double mode = GlobalReal(kslVar_g_zq_text_mode);
    // A slot without a player record can still send a packet, so it is refused only when the
    // pending list is the sole route.
    if (player.IsUndefined() ? Lt(mode, 0) : !Owned(player)) return false;
    Value line = text.IsString() ? text : Call(kslFunc_string, self, other, text);
    // The limit counts bytes, so a multi-byte character uses up more than one.
    if (strlen(line.Text()) > kZqStateMaxText) return false;
    if (Ge(mode, 0)) {
        const double out = GlobalReal(kslVar_g_zq_out);
        zq_net_packet__message_write(self, other, out, slot, line);
        zq_link_send(self, other, out);
        // The message callback also runs on the sending side, with the sender's own line, slot and
        // uid.
        zq_slot_call(self, other, kslVar_g_zq_flow_on_message, line, slot, Global(kslVar_g_zq_local_uid));
    }
    if (Le(mode, 0) && !player.IsUndefined()) Call(kslFunc_ds_list_add, self, other, zq_field(player, kPlayerPendingTexts), line);
    return true;
}

Value zq_text_get(CInstance*, CInstance*, double slot) {
    ScriptTraceScope trace("ksl_Script_zq_text_get");
    Value text = CurrentField(slot, kStateText);
    return text.IsUndefined() ? Value("") : text;
}

bool zq_buffer_send(CInstance* self, CInstance* other, double buffer, const Value& slotArg, const Value& sizeArg) {
    ScriptTraceScope trace("ksl_Script_zq_buffer_send");
    Value player = zq_player_slot(SlotOr(self, other, slotArg));
    if (!Owned(player)) return false;
    // By default everything up to the buffer's current position is sent.
    double size = sizeArg.IsUndefined() ? Call(kslFunc_buffer_tell, self, other, buffer).Real() : sizeArg.Real();
    Value pending = zq_field(player, kPlayerPendingBuffers);
    // What the peers would refuse is refused here.
    if (Lt(size, 1) || Gt(size, kZqStateMaxBufferSize) ||
        Ge(Call(kslFunc_ds_list_size, self, other, pending).Real(), kZqStateMaxBuffers)) {
        return false;
    }
    // The queue gets its own copy, so the caller may reuse or free its buffer straight away.
    Value copy = Call(kslFunc_buffer_create, self, other, size, buffer_grow, 1);
    Call(kslFunc_buffer_copy, self, other, buffer, 0, size, copy, 0);
    Call(kslFunc_ds_list_add, self, other, pending, copy);
    return true;
}

double zq_buffer_count(CInstance* self, CInstance* other, double slot) {
    ScriptTraceScope trace("ksl_Script_zq_buffer_count");
    Value seq = CurrentField(slot, kStateSeq);
    return seq.IsUndefined() ? 0 : Call(kslFunc_ds_list_size, self, other, seq).Real();
}

Value zq_buffer_id(CInstance* self, CInstance* other, double slot, double j) {
    ScriptTraceScope trace("ksl_Script_zq_buffer_id");
    // This is the id the state itself holds, not a copy, so the caller must not delete it.
    return BufferAt(self, other, slot, j);
}

double zq_buffer_size(CInstance* self, CInstance* other, double slot, double j) {
    ScriptTraceScope trace("ksl_Script_zq_buffer_size");
    Value buffer = BufferAt(self, other, slot, j);
    return buffer.IsUndefined() ? 0 : Call(kslFunc_buffer_get_size, self, other, buffer).Real();
}

}  // namespace ksl

KSL_SCRIPT(zq_text_send)
KSL_SCRIPT(zq_text_get)
KSL_SCRIPT(zq_buffer_send)
KSL_SCRIPT(zq_buffer_count)
KSL_SCRIPT(zq_buffer_id)
KSL_SCRIPT(zq_buffer_size)
