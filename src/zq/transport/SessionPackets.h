#pragma once
// The session packets the core writes.

#include "GameCode.h"

namespace ksl {

// From the buffer's start: byte 204, byte slot, the alias and a zero byte.
// From the buffer's start: byte 201, byte slot.
void zq_net_packet__slot_release(CInstance* self, CInstance* other, double buffer, double slot);
void zq_net_packet__slot_alias(CInstance* self, CInstance* other, double buffer, double slot, const Value& alias);

}  // namespace ksl
