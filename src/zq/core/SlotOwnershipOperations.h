#pragma once
// Who plays in which slot is the host's decision: offline every operation
// acts on the slot list at once; online the host acts and tells every
// peer, and a client only asks the host and follows its notices.

#include "GameCode.h"

namespace ksl {

// Takes the slot for this side: offline only an empty one; a client asks
// the host.
void zq_player_occupy(CInstance* self, CInstance* other, double slot);
void zq_player_release(CInstance* self, CInstance* other, double slot);
// True when the swap was made or asked for; false for a slot outside the
// list.
bool zq_player_swap(CInstance* self, CInstance* other, double first, double second);
// The host removes a slot's player (and sends away a peer that loses its
// last slot); false on an empty slot or on a client.
bool zq_player_drop(CInstance* self, CInstance* other, double slot);

}  // namespace ksl
