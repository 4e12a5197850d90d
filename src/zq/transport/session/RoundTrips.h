#pragma once
// Round trips: every link bounces the round-trip packet (242) for as long as
// it lives. Each packet carries the sender's worst round trip to the other
// peers that own slots (or, while some are unmeasured, minus the set of
// their slots); each receiver keeps the last round trip, the peer's report
// and an average over the newest samples, each sample the larger of the two.

#include "GameCode.h"

namespace ksl {

// Writes the round-trip packet for the link (omitted: no peer left out)
// from the buffer's start.
void zq_net_packet__rtt(CInstance* self, CInstance* other, double buffer, const Value& link = Value());
// A received round-trip packet (the buffer just after the id): measures,
// averages, answers on the link and tells the game's ping callback.
void zq_net_packet__rtt_handle(CInstance* self, CInstance* other, const Value& link, double buffer);

}  // namespace ksl
