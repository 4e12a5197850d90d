#pragma once
// The screen transitions: of a stage advance, and of a change of screen.

#include "GameCode.h"

namespace ksl {

// A StripTransition that uncovers from the side the leading player runs
// to: from the right when player 1 leads, from the left when player 2 does.
void roomAdvanceTransition(CInstance* self, CInstance* other);

// Goes to the room behind a StripTransition, as the menus change screens.
void stripTransitionTo(CInstance* self, CInstance* other, double room);

}  // namespace ksl
