#pragma once
// Running and stepping: held-direction acceleration for running and air
// control, press-driven footwork with its footstep sounds, the run-speed
// cap by weapon, and the turn-around rhythm of the stances.

#include "GameCode.h"

namespace ksl {

// hspd within 2.9 unarmed, 2.5 with a sword.
void clampHorizRunBasedOnWeapon(CInstance* self, CInstance* other);
// While left or right is held: brake by fric while still moving the other
// way, else face that way; then accelerate by accel.
void moveLeftAndRightAccelFric(CInstance* self, CInstance* other, double accel, double fric);
// One impulse per press of left or right with a footstep, then friction.
void stepLeftAndRightAccelFric(CInstance* self, CInstance* other, double step, double fric);
// The same with step 2, ignoring presses during recovery, no friction.
void stepLeftAndRight(CInstance* self, CInstance* other);
// Counts down; every eleventh call raises turnAroundFlag.
void updateTurnAroundTimer(CInstance* self, CInstance* other);

}  // namespace ksl
