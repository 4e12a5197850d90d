#pragma once
// Queries and settings of the netplay library's session.

#include "GameCode.h"

namespace ksl {

// Whether this peer takes part in a networked game.
bool zq_get_is_online(CInstance* self, CInstance* other);
// Whether this peer hosts: online with links, the host's flag; offline,
// or online with no link yet, always.
bool zq_get_is_server(CInstance* self, CInstance* other);
bool zq_get_is_playing(CInstance* self, CInstance* other);
// Whether a join is under way: the host has not yet answered.
bool zq_get_is_connecting(CInstance* self, CInstance* other);
// Sets the input delay by hand, through the lobby's setter (the host,
// outside a flow).
void zq_set_delay(CInstance* self, CInstance* other, double delay);
// The input delay in milliseconds at the library's frame rate.
double zq_get_delay_ms(CInstance* self, CInstance* other);
void zq_set_deactivation_mode(CInstance* self, CInstance* other, double mode);
void zq_set_pause_physics(CInstance* self, CInstance* other, const Value& pause);

}  // namespace ksl
