#pragma once
// Player colours and time text.

#include "GameCode.h"

namespace ksl {

// With the System as self: the two player colours from "misc.ini".
void loadMiscPrefs(CInstance* self, CInstance* other);

// The colour (0xBBGGRR) of a colour index: 1 and 2 the players, 0 and 3
// to 9 fixed colours, 10 the rainbow.
double getPlayerColor(CInstance* self, CInstance* other, double index);

}  // namespace ksl
