#pragma once
// The screen transition of a stage advance.

#include "GameCode.h"

namespace ksl {

// A StripTransition that uncovers from the side the leading player runs
// to: from the right when player 1 leads, from the left when player 2 does.
void roomAdvanceTransition(CInstance* self, CInstance* other);

}  // namespace ksl
