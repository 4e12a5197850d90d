#pragma once
// The worm's lower jaw, whose easing the tongue shares.

#include "GameCode.h"

// Eases `currentAngle` toward `targetAngle` by `angleSpeed` of the short
// way; the difference it started from (tween of current and target).
double GorvathEaseAngle(CInstance* self);
// With a 10 % chance a new target in [low, high) taken mod 360 and a new
// speed; otherwise the angle creeps down by `creep`.
void GorvathRetargetOrCreep(CInstance* self, CInstance* other, double low, double high, double creep);
