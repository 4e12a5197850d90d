#pragma once
// What every transport adapter shares: the base constructor and the hand-
// over of one received packet to the network core.

#include "GameCode.h"

namespace ksl {

// The base constructor; it does nothing.
double zq_net_adapter_new();
// Rewinds the buffer and calls zq_net_handle(1, url, port, socket, buffer, size).
double zq_net_adapter_packet(CInstance* self, CInstance* other, const Value& adapter, const Value& url, const Value& port,
                             const Value& socket, double buffer, double size);

}  // namespace ksl
