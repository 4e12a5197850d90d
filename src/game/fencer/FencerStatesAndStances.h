#pragma once
// The fencer's state and stance values. Scripts compare and store them as
// reals; a state without a name is written by its number (state 45).

#include "GameCode.h"

namespace ksl::st {

constexpr double craneStance = 7, craneStanceKicking = 8, crawl = 9, crouchDropDown = 10, crouchJumpUp = 11,
                 disarmed = 13, diveKick = 14, diveKickOver = 15, DiveKickSkid = 16, dizzy = 17, dropDown = 18,
                 dropDownWeaponCocked = 19, duckingCollapse = 20, enteringScreen = 23, evaporate = 24,
                 fallingDead = 26, fallingHeadFirst = 27, fencing = 29, gettingUp = 33, hangingOnEdge = 36,
                 hitInFace = 38, hitUpwards = 41, jumpUp = 43, jumpUpWeaponCocked = 44, killWithNoCorpse = 46,
                 lunging = 48, punching = 49, pushoff = 50, run = 52, runUpWall = 53, runWeaponCocked = 54,
                 secondPunching = 55, slide = 58, stabbedDucking = 63, stabbedMidAir = 64, stabbedStanding = 65,
                 standingCollapse = 66, sweepKick = 70, throwingWeapon = 72, throwingWeaponMidAir = 73,
                 trippingBackward = 76, trippingForward = 77, unarmedStance = 78;

constexpr double hiStance = 1, loStance = 2, medStance = 3;

}  // namespace ksl::st

namespace ksl {

// The state's name, or "unknown: " and the value; the value is cut toward
// zero to a whole number for the lookup.
Value getStateString(CInstance* self, CInstance* other, const Value& state);
// "hiStance", "loStance", "medStance" or "unknown".
const char* getStanceString(double stance);

}  // namespace ksl
