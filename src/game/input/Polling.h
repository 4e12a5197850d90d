#pragma once
// Polling the players' buttons: one grid with both players' six buttons,
// each player's from the Brain that drives it or from the input library.

#include "GameCode.h"

namespace ksl {

// A new 12 x 1 grid: player 1's left, right, up, down, jump, attack, then
// player 2's. With ignoreBrains true both are read from the library. The
// caller owns it.
double pollJoysticks(CInstance* self, CInstance* other, double ignoreBrains = 0);
// A new 6 x 1 grid of player 1's or 2's buttons, computer players included;
// another index gives an all-zero grid after a debug line.
double pollPlayerJoystick(CInstance* self, CInstance* other, double playerIndex);

}  // namespace ksl
