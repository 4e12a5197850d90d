#pragma once
// The developer's display of the match's input map.

#include "GameCode.h"

namespace ksl {

// Both players' recent input grids and the saved states, drawn in the room.
void drawInputMap(CInstance* self, CInstance* other);

}  // namespace ksl
