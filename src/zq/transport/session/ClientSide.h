#pragma once
// A client's side of the session protocol: the host's lobby packets (its
// welcome, the peers it announces, the slot table, the input delay, the
// start), which count only from the link to the host, and the acceptance
// of an announced peer that reached this side itself.

#include "GameCode.h"

namespace ksl {

// One session packet while no flow runs.
void zq_net_client_handle(CInstance* self, CInstance* other, const Value& link, double buffer);
// Starts the round trips with a peer accepted through its auth.
void zq_net_client_accept(CInstance* self, CInstance* other, const Value& link);

}  // namespace ksl
