#pragma once
// Queries and settings of the netplay library's session.

#include "GameCode.h"

namespace ksl {

// Whether this peer takes part in a networked game.
bool zq_get_is_online(CInstance* self, CInstance* other);

}  // namespace ksl
