#pragma once
// Hosting, joining, starting and resetting the netplay library's session.

#include "GameCode.h"

namespace ksl {

// The modules' initialisers, which zq_init runs last.
void zq_init_func(CInstance* self, CInstance* other);

// Resets the whole library: players, lobby, network, hub and replay.
void zq_reset(CInstance* self, CInstance* other);
// Hosts a new session; a negative port opens no socket. True.
bool zq_host(CInstance* self, CInstance* other, double port);
// Starts the game; with no remote players at once, in local mode.
void zq_start(CInstance* self, CInstance* other);

}  // namespace ksl
