#pragma once
// What the two pre-match objects share: the fencer each puts on screen and
// the entrant's icon each draws.

#include "GameCode.h"

namespace ksl {

// A fencer of the object at self's position, in a fencing stance with a sword.
void preMatchFencer(CInstance* self, CInstance* other, double fencerObject);
// The icon of the tournament's entrant for the player index, below self.
void preMatchIcon(CInstance* self, CInstance* other, double playerIndex);

}  // namespace ksl
