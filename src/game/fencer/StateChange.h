#pragma once
// Applying a requested state: the one place where a fencer's state
// changes, with the entry effects of the state entered; and the body
// sprite that the states show.

#include "GameCode.h"

namespace ksl {

// Run as a fencer at the start of its step: enters the state in nextState,
// if one is requested and no guard holds it back (68 is left only for
// evaporate, 5 only for fallingDead, enteringScreen holds back
// fallingHeadFirst), and runs the state's entry effects. A request for the
// state the fencer is in only clears the request.
void processNextState(CInstance* self, CInstance* other);

// Run as a fencer: its body shows the sprite, facing its way, at the image
// its frame selects; hasSword tells whether it holds a weapon.
void setFleshSprite(CInstance* self, CInstance* other, double sprite);

}  // namespace ksl
