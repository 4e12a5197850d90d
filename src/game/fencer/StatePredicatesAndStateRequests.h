#pragma once
// State predicates and state requests of a fencer.

#include "GameCode.h"

namespace ksl {

// `fencer` is an instance id or the object index of a player's fencer.
bool isPushable(CInstance* self, CInstance* other, double fencer);
bool isAlreadyCollapsing(CInstance* self, CInstance* other, double fencer);

}  // namespace ksl
