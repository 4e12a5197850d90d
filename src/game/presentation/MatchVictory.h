#pragma once
// Match victory: declaring the winner.

#include "GameCode.h"

namespace ksl {

void showWinningPlayerIndex(CInstance* self, CInstance* other, double playerIndex);

}  // namespace ksl
