#pragma once
// Where a fencer stands among the stage's things.

#include "GameCode.h"

namespace ksl {

bool playerOnTopOfLog(CInstance* self, CInstance* other, double fencer);
bool playerInsideLog(CInstance* self, CInstance* other, double fencer);

}  // namespace ksl
