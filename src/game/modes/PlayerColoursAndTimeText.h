#pragma once
// Player colours and time text.

#include "GameCode.h"

namespace ksl {

// With the System as self: the two player colours from "misc.ini".
void loadMiscPrefs(CInstance* self, CInstance* other);

}  // namespace ksl
