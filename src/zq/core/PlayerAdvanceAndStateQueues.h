#pragma once
// The player advance: once per flow frame, a local slot polls its input
// into a new state at the back of its queue (with the frame's seed, its
// pending buffers and one pending text), then every slot takes the front
// of its queue as the frame's input. Input delay is the queue's length.

#include "GameCode.h"

namespace ksl {

void zq_player_advance(CInstance* self, CInstance* other, const Value& player, double slot);
// The most states a slot's queue holds: the largest input delay and 64.
double zq_player_queue_cap();
// Appends a state from outside (a peer, a replay, a departure) to the
// slot's queue; a state past the cap is destroyed, so that a flooding peer
// cannot grow this side's memory, with one warning for each run of drops.
// False when dropped. The flow's own empty states and the local poll stay
// within the delay and append directly.
bool zq_player_enqueue(CInstance* self, CInstance* other, const Value& player, double slot, const Value& state);

}  // namespace ksl
