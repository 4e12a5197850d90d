#pragma once
// The state packet: byte 42, the slot byte, then the state's bytes.

#include "GameCode.h"

namespace ksl {

void zq_net_packet__state_write(CInstance* self, CInstance* other, double buffer, double slot, const Value& state);

}  // namespace ksl
