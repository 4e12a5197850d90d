#pragma once
// Win count reset.

#include "GameCode.h"

namespace ksl {

// Every System's wins of players 1 and 2 on levels 20 to 23 back to 0
// (missing keys added); other keys stay.
void clearWins(CInstance* self, CInstance* other);

}  // namespace ksl
