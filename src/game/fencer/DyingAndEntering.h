#pragma once
// The two ends of a fencer's life: the deaths that end in evaporating (the
// ducking collapse, the dead fall), the catch of a falling opponent on the
// blade, and the run into the view at the start of a life.

#include "fencer/StateBehavior.h"

namespace ksl {

// The bodies of state 4 (catching) and 5 (caught), duckingCollapse (20),
// fallingDead (26), evaporate (24) and enteringScreen (23).
void catchFalling(CInstance* self, CInstance* other, StateCall& call);
void caughtFalling(CInstance* self, CInstance* other, StateCall& call);
void duckingCollapse(CInstance* self, CInstance* other, StateCall& call);
void fallingDead(CInstance* self, CInstance* other, StateCall& call);
void evaporate(CInstance* self, CInstance* other, StateCall& call);
void enteringScreen(CInstance* self, CInstance* other, StateCall& call);

}  // namespace ksl
