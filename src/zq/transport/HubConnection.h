#pragma once
// The connection to the matchmaking hub.

#include "GameCode.h"

namespace ksl {

void zq_hub_close(CInstance* self, CInstance* other);
// Withdraws this side's game from the public list.
void zq_hub_host_stop(CInstance* self, CInstance* other);
// Asks the hub for a fresh list of public games.
void zq_hub_refresh_entries(CInstance* self, CInstance* other);
// Closes the hub connection and forgets its entries.
void zq_hub_reset(CInstance* self, CInstance* other);
void zq_hub_init(CInstance* self, CInstance* other);

}  // namespace ksl
