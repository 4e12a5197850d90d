#pragma once
// The dive kick in flight, the rebound after it hits, and the skid that
// every landing from a fall passes through.

#include "fencer/StateBehavior.h"

namespace ksl {

// The bodies of diveKick (14), diveKickOver (15) and DiveKickSkid (16).
void diveKick(CInstance* self, CInstance* other, StateCall& call);
void diveKickOver(CInstance* self, CInstance* other, StateCall& call);
void DiveKickSkid(CInstance* self, CInstance* other, StateCall& call);

}  // namespace ksl
