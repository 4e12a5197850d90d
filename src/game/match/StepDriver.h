#pragma once
// How many match frames one engine step runs (turbo, slow motion, pause),
// and the pause itself: the game counts as paused while a PauseController
// exists or the Steam overlay is shown, never with remote players.

#include "GameCode.h"

namespace ksl {

// Runs with the System instance as self.
void updateSystemFrame(CInstance* self, CInstance* other);
bool paused(CInstance* self, CInstance* other);
bool pausingIsAppropriate(CInstance* self, CInstance* other);
void pause(CInstance* self, CInstance* other);

}  // namespace ksl
