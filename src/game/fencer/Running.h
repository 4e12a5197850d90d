#pragma once
// Running: the run, the run with the sword drawn back for a throw, and
// standing or stepping with it drawn back.

#include "fencer/StateBehavior.h"

namespace ksl {

// The bodies of run (52), runWeaponCocked (54) and state 32.
void run(CInstance* self, CInstance* other, StateCall& call);
void runWeaponCocked(CInstance* self, CInstance* other, StateCall& call);
void swordDrawnBack(CInstance* self, CInstance* other, StateCall& call);

}  // namespace ksl
