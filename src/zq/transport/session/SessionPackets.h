#pragma once
// The session packets the core writes.

#include "GameCode.h"

namespace ksl {

// Each writes from the buffer's start.
// Byte 201, byte slot.
void zq_net_packet__slot_release(CInstance* self, CInstance* other, double buffer, double slot);
// Byte 202, byte slot, the slot's owner UID (s32), its alias and a zero
// byte.
void zq_net_packet__slot_update(CInstance* self, CInstance* other, double buffer, double slot);
// Byte 204, byte slot, the alias and a zero byte.
void zq_net_packet__slot_alias(CInstance* self, CInstance* other, double buffer, double slot, const Value& alias);
// Byte 252, byte delay in frames.
void zq_net_packet__delay_change_write(CInstance* self, CInstance* other, double buffer, double delay);
// Byte 203, byte slot count.
void zq_net_packet__slot_count(CInstance* self, CInstance* other, double buffer, double count);
// Byte 253, byte sender slot (255 for none), the text and a zero byte: a
// chat line during the flow, a lobby message before it.
void zq_net_packet__message_write(CInstance* self, CInstance* other, double buffer, double slot, const Value& text);

}  // namespace ksl
