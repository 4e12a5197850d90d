#pragma once
// Sudden death and the face-off at the start of a match.

#include "GameCode.h"

namespace ksl {

void update_faceoff(CInstance* self, CInstance* other);
// Puts the match into sudden death and goes to the stage's sudden-death room.
void startSuddenDeath(CInstance* self, CInstance* other);

}  // namespace ksl
