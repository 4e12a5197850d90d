#pragma once
// Gravity, friction and the small motion utilities: moving a value toward
// a target, the signed difference of two angles, turning a direction.

#include "GameCode.h"

namespace ksl {

// value moved toward target by amount, never past it.
double approach(double value, double target, double amount);
// In the air, vspd toward the terminal 8 by gravity (half in low gravity).
void applyGravity(CInstance* self, CInstance* other, double gravity);
// hspd toward 0 by friction, on the ground or in the air.
void applyHorizontalFriction(CInstance* self, CInstance* other, double friction);
// a - b in degrees, wrapped into [-180, 180).
double angle_difference2(double a, double b);
double tween(double a, double b);
// Turns the caller's direction toward target by at most rate degrees.
void turn_toward_direction(CInstance* self, CInstance* other, double target, double rate);

}  // namespace ksl
