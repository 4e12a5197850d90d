#pragma once
// The per-frame input map: each frame's buttons of both players stored in
// the Match's inputMap when they change, on every 60th frame and when a
// player has none yet; in the legacy networked flow (790474) the local
// player's buttons ahead by the input delay, a state hash every 30th
// frame, and a wait for the remote player's buttons that never blocks.

#include "GameCode.h"

namespace ksl {

// Runs with the Match as self.
void updateMatchInput(CInstance* self, CInstance* other);
// Whether the w x h region of grid a from (ax, ay) equals that of b from
// (bx, by), row by row; an empty region matches.
bool gridRegionsMatchAXYBXYWH(CInstance* self, CInstance* other, double a, double ax, double ay, double b,
                              double bx, double by, double w, double h);

// The clock of the networked wait, in milliseconds (tests step it); null
// puts back the engine's clock.
void InputMap_SetClock(double (*millis)());
// The clock set, or null for the steady clock.
using InputMapClock = double (*)();
InputMapClock InputMap_GetClock();

}  // namespace ksl
