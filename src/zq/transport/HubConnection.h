#pragma once
// The connection to the matchmaking hub.

#include "GameCode.h"

namespace ksl {

void zq_hub_close(CInstance* self, CInstance* other);

}  // namespace ksl
