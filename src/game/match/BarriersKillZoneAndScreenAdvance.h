#pragma once
// Barriers, the kill zone and the screen advance: how every fencer is held
// to the right of way each frame. The leader may run off the view ahead of
// it and on into the next room; the other player dies once it drops behind
// the view; invisible walls just inside the view hold everyone else.

#include "GameCode.h"

namespace ksl {

// The four steps for one fencer (self) in their fixed order: the screen
// advance, the kill zone, the left barrier, the right barrier. Each reads
// the view afresh, after the steps before it have acted.
void holdToRightOfWay(CInstance* self, CInstance* other, double playerIndex, double leader);

// Run as the fencer: the leader past its room's forward edge goes to the
// next room (none in sudden death, where it is held inside the room, and
// none for a fencer already dying). 1, or 0 when it did not look.
double activateScreenAdvance(CInstance* self, CInstance* other, double playerIndex, double leader);
// "neither", "left" or "right": the side of the view where the player
// dies; the number 0 for a leader other than 0, 1 and 2.
Value whichSideMeansDeath(CInstance* self, CInstance* other, double playerIndex, double leader);
// Run as the fencer: destroys it once it is more than 16 pixels beyond
// view 0's edge on that side, unless it is still entering the screen.
void activateKillzone(CInstance* self, CInstance* other, const Value& side);
double whereIsMyLeftBarrier(CInstance* self, CInstance* other, double playerIndex, double leader);
double whereIsMyRightBarrier(CInstance* self, CInstance* other, double playerIndex, double leader);
// Run as the fencer: stopped at the barrier's x when it is beyond it.
void activateLeftBarrier(CInstance* self, CInstance* other, double barrier);
void activateRightBarrier(CInstance* self, CInstance* other, double barrier);

}  // namespace ksl
