#pragma once
// The crawl, and the unarmed fencer's crane pose with its kick.

#include "fencer/StateBehavior.h"

namespace ksl {

// The bodies of craneStance (7), craneStanceKicking (8) and crawl (9).
void craneStance(CInstance* self, CInstance* other, StateCall& call);
void craneStanceKicking(CInstance* self, CInstance* other, StateCall& call);
void crawl(CInstance* self, CInstance* other, StateCall& call);

}  // namespace ksl
