#pragma once
// The transport's per-step work, its start, and hosting and joining over
// the engine's sockets.

#include "GameCode.h"

namespace ksl {

void zq_net_update(CInstance* self, CInstance* other);
// Forgets the session's network state: sockets, links, the server link.
void zq_net_reset(CInstance* self, CInstance* other);
void zq_net_init(CInstance* self, CInstance* other);
// Opens the host's socket on the port: false when it cannot.
bool zq_net_host(CInstance* self, CInstance* other, double port);
// Connects to a host: false when no connection can begin.
bool zq_net_join(CInstance* self, CInstance* other, const Value& address, double port);

}  // namespace ksl
