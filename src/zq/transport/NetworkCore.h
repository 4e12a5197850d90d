#pragma once
// The transport's per-step work.

#include "GameCode.h"

namespace ksl {

void zq_net_update(CInstance* self, CInstance* other);
// Forgets the session's network state: sockets, links, the server link.
void zq_net_reset(CInstance* self, CInstance* other);

}  // namespace ksl
