#pragma once
// Button queries over the input library, by button number.

#include "GameCode.h"

namespace ksl {

// Whether player slot 0 or 1 pressed the library button in this step.
bool keyweave_pressed_any_player(CInstance* self, CInstance* other, double button);

}  // namespace ksl
