#pragma once
// Freezing the game between flow frames that span several engine steps:
// mode 1 deactivates every instance but the caller and activates them all
// again; mode 2 activates again exactly those it deactivated; any other
// mode only changes the flag. Physics pauses while frozen when asked, and
// the Draw events are off. With Steam the game is never frozen.

#include "GameCode.h"

namespace ksl {

void zq_flow_deactivateGame(CInstance* self, CInstance* other);
void zq_flow_activateGame(CInstance* self, CInstance* other);
// A frozen game is unfrozen under the old mode and frozen again under the
// new one.
void zq_flow_changeDeactivationMode(CInstance* self, CInstance* other, double mode);

}  // namespace ksl
