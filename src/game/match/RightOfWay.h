#pragma once
// Right of way: at most one player leads, and the leader alone may run on
// into the next room. The per-frame driver that holds every fencer to it,
// which attack a clash judges first, the collapse of a fencer struck by a
// thrown sword, and the fencers' summed speed for the music.

#include "GameCode.h"

namespace ksl {

// The position of the fencer's state in System.priorityList, 99999999 for
// a state outside it or a target without an instance; the lower value is
// judged first. With an object only its first instance counts.
double getPriority(CInstance* self, CInstance* other, double fencer);
// The fencer lets go of its sword and falls: state 39 on the ground, 37 in
// the air.
void collapsePlayerByFlying(CInstance* self, CInstance* other, double fencer);
// Run as the Match, once per match frame.
void manageRightOfWay(CInstance* self, CInstance* other);
// |hspd| + |vspd| of every fencer; in the arcade ladder player 1's alone.
double getManVelocity(CInstance* self, CInstance* other);
// Run as a fencer: Match.leading names the other player.
void set_leading_to_other(CInstance* self, CInstance* other);

}  // namespace ksl
