#pragma once
// The brain's core: what every computer-opponent script shares.

#include "GameCode.h"

namespace ksl {

// The first Brain whose playerIndex equals the argument; noone when none.
double findBrainWithPlayerIndex(CInstance* self, CInstance* other, double playerIndex);
// 2 for 1, 1 for 2, -1 for anything else.
double findOppositeIndex(double playerIndex);
// Makes a Brain and gives it the player index; returns its id.
double createBrainForPlayer(CInstance* self, CInstance* other, double playerIndex);
// Run by a Brain: no current action (-1), its counters and reports at 0,
// every button let go of.
void clearAction(CInstance* self, CInstance* other);
// Run by a Brain: asks for the AI state, entered by processNextAiState.
void set_nextAIState(CInstance* self, CInstance* other, double state);
// Run by a Brain: enters a new requested state; true when it did.
bool processNextAiState(CInstance* self, CInstance* other);
// Run by a Brain: holds down or lets go of a button (0 to 5; press also
// takes 8 forward and 9 back) in its own grid.
void press(CInstance* self, CInstance* other, double playerIndex, double button);
void release(CInstance* self, CInstance* other, double playerIndex, double button);
// Run by a Brain: the names its debug display shows.
Value getAIStateString(CInstance* self, CInstance* other);
Value getAIActionString(CInstance* self, CInstance* other);
Value getPersonalityString(CInstance* self, CInstance* other, double personality);
// Run by a Brain: makes the action current, clearing first when it differs.
void setAction(CInstance* self, CInstance* other, double action);
// Sets the calling brain's personality.
void pickPersonality(CInstance* self, CInstance* other);

}  // namespace ksl
