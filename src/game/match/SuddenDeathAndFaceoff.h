#pragma once
// Sudden death and the face-off at the start of a match.

#include "GameCode.h"

namespace ksl {

void update_faceoff(CInstance* self, CInstance* other);
// Puts the match into sudden death and goes to the stage's sudden-death room.
void startSuddenDeath(CInstance* self, CInstance* other);
// True while the Match (self) is in sudden death but its room is not yet
// the stage's sudden-death room: the room change is still pending.
bool leavingForSuddenDeath(CInstance* self);

}  // namespace ksl
