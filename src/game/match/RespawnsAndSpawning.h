#pragma once
// Respawns and spawning: the dead player's return and the spawning scripts.

#include "GameCode.h"

namespace ksl {

void manageRespawns(CInstance* self, CInstance* other);

}  // namespace ksl
