#pragma once
// One deterministic simulation frame of a match, run with the Match as
// self: input, the match objects stepped by user events in a fixed order,
// then swords, priority, pushes, doors, turning, the sudden-death winner,
// respawns, right of way, camera and the objects' previous positions.

#include "GameCode.h"

namespace ksl {

void updateMatchFrame(CInstance* self, CInstance* other);

}  // namespace ksl
