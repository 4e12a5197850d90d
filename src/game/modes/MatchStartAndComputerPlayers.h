#pragma once
// Match start and computer players.

#include "GameCode.h"

namespace ksl {

// Whether the match is in one of a stage's two end rooms.
bool inVictoryLap(CInstance* self, CInstance* other);

}  // namespace ksl
