#pragma once
// Four steps of every flow frame: the frame's state hash (which is also
// the seed the local states carry), desync and resync detection against
// the hashes the frame's states carry, the slot events those states carry
// (applied at the same frame on every peer), and raising the input delay.

#include "GameCode.h"

namespace ksl {

// The input delay of the running flow in frames; 0 while none runs.
double zq_get_delay(CInstance* self, CInstance* other);
// Hashes the game's synchronised state (or draws from the common random
// source without a hash callback) and stacks the hash.
void zq_flow_handle_hash(CInstance* self, CInstance* other);
// Compares each slot's carried hash with the one stacked delay frames ago;
// reports desyncs and resyncs by slot bit mask, drops when asked.
void zq_flow_handle_desyncs(CInstance* self, CInstance* other);
// Applies the slot events of the frame's current states; only the late
// call applies leaving and owner changes.
void zq_flow_handleEvents(CInstance* self, CInstance* other, bool late);
// Lengthens every queue by the growth; false (nothing changed) when the
// delay would not grow.
bool zq_flow_changeDelay(CInstance* self, CInstance* other, double delay);

}  // namespace ksl
