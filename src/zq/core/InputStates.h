#pragma once
// Input states: one frame's values of the named inputs, as records with a
// vector (a one-row grid) per kind, sized by the counts of the named
// inputs when the state is made.

#include "GameCode.h"

namespace ksl {

enum ZqStateField { kStateButtons = 0, kStateAxes, kStatePositions, kStateNetAxes, kStateNetPositions, kStateText,
                    kStateSeq, kStateEvents, kStateSeed, kStateDestroyed, kStateFields };

Value zq_state_create(CInstance* self, CInstance* other);
void zq_state_destroy(CInstance* self, CInstance* other, const Value& state);
// Copies the input values (and the seed) of source into destination.
void zq_state_setTo(CInstance* self, CInstance* other, const Value& destination, const Value& source, bool net);
// Evaluates every defined input's node for the player slot into the state.
void zq_state_poll(CInstance* self, CInstance* other, const Value& state, const Value& scheme, double slot);

}  // namespace ksl
