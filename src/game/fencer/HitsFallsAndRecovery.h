#pragma once
// Struck down and up again: the victims of thrown swords and of blows,
// lying on the back and getting up, and two landings.

#include "fencer/StateBehavior.h"

namespace ksl {

// The bodies of gettingUp (33), 35 (groundPound), 37 (hitByFlyingMidAir),
// hitInFace (38), 39 (hitByFlying), 40 (hitSpinning), hitUpwards (41),
// killWithNoCorpse (46), 47 (lyingOnTheBack) and 51 (rollLanding).
void gettingUp(CInstance* self, CInstance* other, StateCall& call);
void groundPound(CInstance* self, CInstance* other, StateCall& call);
void hitByFlyingMidAir(CInstance* self, CInstance* other, StateCall& call);
void hitInFace(CInstance* self, CInstance* other, StateCall& call);
void hitByFlying(CInstance* self, CInstance* other, StateCall& call);
void hitSpinning(CInstance* self, CInstance* other, StateCall& call);
void hitUpwards(CInstance* self, CInstance* other, StateCall& call);
void killWithNoCorpse(CInstance* self, CInstance* other, StateCall& call);
void lyingOnTheBack(CInstance* self, CInstance* other, StateCall& call);
void rollLanding(CInstance* self, CInstance* other, StateCall& call);

}  // namespace ksl
