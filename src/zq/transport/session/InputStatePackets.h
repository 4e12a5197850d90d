#pragma once
// The input-state packet: byte 42, the slot byte, then the state's bytes.
// A state is queued on its slot's player only when it comes from the
// slot's owner (or, while a replay plays, from the host).

#include "GameCode.h"

namespace ksl {

// Writes the packet from the buffer's start.
void zq_net_packet__state_write(CInstance* self, CInstance* other, double buffer, double slot, const Value& state);
// Reads the rest of a packet 42 (the buffer just after the id) and queues
// the state; a state for an empty slot, from a link that does not own the
// slot, or that does not read whole is dropped.
void zq_net_packet__state_read(CInstance* self, CInstance* other, const Value& link, double buffer);

}  // namespace ksl
